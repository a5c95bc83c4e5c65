#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "desktop/Backend.h"
#include "desktop/EventGuard.h"
#include "desktop/Exception.h"
#include "desktop/FormReader.h"
#include "desktop/Resources.h"
#include "desktop/TComponent.h"
#include "desktop/TForm.h"

// The application object: owns the windows and runs the message loop.
class TApplication : public TComponent {
 public:
  // Windows are filled from their stored definitions by `forms`; `resources` are what else the
  // executable carries, such as the icon.
  TApplication(Backend& backend, const ResourceStore& resources, const FormReader& forms);

  void Initialize();
  // Creates a window of class `Form` from its stored definition and stores it in `form`. The
  // first one becomes the main window.
  template <class Form>
  void CreateForm(Form*& form);
  // Shows the main window and handles messages until it is closed. An exception that is not an
  // Exception and escapes an event ends the loop and is raised again from here, or, where the
  // loop goes on after the backend's Run has returned (a browser's), from LoopEnded.
  void Run();
  void LoopEnded();
  void ShowException(const Exception& exception);

  // Runs an event handler; an Exception it raises is shown and the program goes on.
  void HandleEvent(const std::function<void()>& handler);

  TForm* GetMainForm() const { return main_form_; }
  Backend& GetBackend() const { return backend_; }
  // What the native callbacks of this application's windows run through.
  EventGuard& GetEventGuard() { return guard_; }
  const ResourceStore& GetResources() const { return resources_; }

 private:
  void AdoptForm(std::unique_ptr<TForm> form);

  Backend& backend_;
  const ResourceStore& resources_;
  const FormReader& forms_;
  EventGuard guard_;
  TForm* main_form_ = nullptr;
};

// The one application object of the program, set up by the entry function.
extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& form) {
  auto created = std::make_unique<Form>(this);
  Form& created_form = *created;
  AdoptForm(std::move(created));
  form = &created_form;
}
