/*
 * Reads each new window's definition, gives it native faces and only then takes ownership; the
 * first one adopted is what the backend's loop runs on.
 */
#include "desktop/TApplication.h"

#include "desktop/RealizeForm.h"

TApplication* Application = nullptr;

TApplication::TApplication(Backend& backend, const ResourceStore& resources,
                           const FormReader& forms)
    : TComponent(nullptr),
      backend_(backend),
      resources_(resources),
      forms_(forms),
      guard_([&backend] { backend.EndLoop(); }) {}

void TApplication::Initialize() {
  backend_.Initialize(resources_);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  // Faces are made for the components that reading creates, so this comes first; a throw from
  // either step destroys the form and leaves main_form_ unchanged.
  forms_.ReadForm(*form);
  RealizeForm(*form, *this);
  TForm& adopted = *form;
  InsertComponent(std::move(form));
  if (main_form_ == nullptr)
    main_form_ = &adopted;
}

void TApplication::Run() {
  if (main_form_ == nullptr)
    throw Exception("There is no window to show.");
  backend_.Run(*main_form_);
  LoopEnded();
}

void TApplication::LoopEnded() {
  guard_.RethrowPending();
}

void TApplication::ShowException(const Exception& exception) {
  backend_.ShowMessage(exception.Message());
}

// Anything but an Exception passes through to the caller, which for button presses is the guard.
void TApplication::HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& exception) {
    ShowException(exception);
  }
}
