#include "app/Program.h"

#include "app/Unit1.h"

namespace {

constexpr int kClosed = 0;
// Whatever started the program learns that it failed; the message has told the user why.
constexpr int kFailed = 1;

// Runs a part of the program: what escapes it is shown, and the program has failed.
template <class Part>
int ShowingWhatEscapes(Part part) {
  try {
    part();
  } catch (const Exception& exception) {
    Application->ShowException(exception);
    return kFailed;
  } catch (...) {
    // Only our own family can be shown, so anything else goes up as one with no message.
    try {
      throw Exception("");
    } catch (const Exception& exception) {
      Application->ShowException(exception);
    }
    return kFailed;
  }
  return kClosed;
}

}  // namespace

int RunProgram() {
  return ShowingWhatEscapes([] {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  });
}

int FinishProgram() {
  return ShowingWhatEscapes([] { Application->LoopEnded(); });
}

ProgramApplication::ProgramApplication(Backend& backend, const ResourceStore& resources)
    : forms_(resources), application_(backend, resources, forms_) {
  Application = &application_;
}

ProgramApplication::~ProgramApplication() {
  Application = nullptr;
  Form1 = nullptr;
}

int RunProgramOn(Backend& backend, const ResourceStore& resources) {
  const ProgramApplication application(backend, resources);
  return RunProgram();
}
