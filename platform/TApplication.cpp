/*
 * Ties forms to the backend: loads and realizes each one, remembers the first as the main window,
 * and shows exceptions raised by event handlers.
 */
#include "platform/TApplication.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/FormLoader.h"

TApplication* Application = nullptr;

namespace {

// Definitions are stored under the upper-case class name, as resource names are.
std::string ResourceNameOf(std::string_view class_name) {
  std::string name(class_name);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

}  // namespace

TApplication::TApplication(Backend& backend, const ResourceStore& resources)
    : TComponent(nullptr), backend_(backend), resources_(resources) {}

void TApplication::Initialize() {
  backend_.Initialize();
}

// The form joins the application only after loading and realizing succeed. If either throws, the
// unique_ptr destroys the form and main_form_ stays as it was.
void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  LoadFormDefinition(*form, resources_.Find(ResourceNameOf(form->ClassName())), resources_);
  backend_.Realize(*form, *this);
  // Taken before the move, which empties `form`.
  TForm& adopted = *form;
  InsertComponent(std::move(form));
  if (main_form_ == nullptr)
    main_form_ = &adopted;
}

void TApplication::Run() {
  if (main_form_ == nullptr)
    throw Exception("There is no window to show.");
  backend_.Run(*main_form_);
}

void TApplication::ShowException(const Exception& exception) {
  backend_.ShowMessage(exception.Message());
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
  try {
    // Only Exception and its subclasses are shown; anything else passes on to the caller.
    handler();
  } catch (const Exception& exception) {
    ShowException(exception);
  }
}
