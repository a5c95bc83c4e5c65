#include "app/Program.h"

#include "app/Unit1.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

namespace {

constexpr int kClosed = 0;
// Whatever started the program learns that it failed; the message has told the user why.
constexpr int kFailed = 1;

}  // namespace

int RunProgram() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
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

int RunProgramOn(Backend& backend, const ResourceStore& resources) {
  const StoredForms forms(resources);
  TApplication application(backend, resources, forms);
  Application = &application;
  const int exit_code = RunProgram();
  Application = nullptr;
  Form1 = nullptr;
  return exit_code;
}
