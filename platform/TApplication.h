#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/Backend.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "platform/TComponent.h"
#include "platform/TForm.h"

// The application object: owns the windows and runs the message loop.
class TApplication : public TComponent {
 public:
  TApplication(Backend& backend, const ResourceStore& resources);

  void Initialize();
  // Creates a window of class `Form` from its stored definition and stores it in `form`. The
  // first one becomes the main window.
  template <class Form>
  void CreateForm(Form*& form);
  // Shows the main window and handles messages until it is closed.
  void Run();
  void ShowException(const Exception& exception);

  // Runs an event handler; an Exception it raises is shown and the program goes on.
  void HandleEvent(const std::function<void()>& handler);

  TForm* GetMainForm() const { return main_form_; }
  Backend& GetBackend() const { return backend_; }
  const ResourceStore& GetResources() const { return resources_; }

 private:
  void AdoptForm(std::unique_ptr<TForm> form);

  Backend& backend_;
  const ResourceStore& resources_;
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
