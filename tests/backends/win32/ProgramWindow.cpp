/*
 * Sets up the application on the Win32 backend with resources a test may alter, and finds the
 * windows behind its controls.
 */
#include "tests/backends/win32/ProgramWindow.h"

#include <stdexcept>

#include "backends/win32/Win32Backend.h"

namespace win32_test {

ProgramWindow::ProgramWindow(const std::string& definition)
    : backend_(win32_backend::MakeBackend(
          [this](std::string_view text) { messages_.emplace_back(text); })),
      application_(*backend_, resources_, forms_) {
  // Must precede CreateForm, so that the replaced definition is in place when the form is made.
  if (!definition.empty())
    resources_.Replace("TFORM1", definition);
  application_.Initialize();
  application_.CreateForm(form_);
}

HWND ProgramWindow::Window() const {
  return win32_backend::WindowOf(*form_);
}

HWND ProgramWindow::WindowOf(const TControl& control) const {
  return win32_backend::WindowOf(control);
}

HWND ProgramWindow::WindowOf(const std::string& control_name) const {
  // The cast gives null for a component that is not a control as well as for an unknown name.
  const auto* control = dynamic_cast<const TControl*>(form_->FindComponent(control_name));
  if (control == nullptr)
    throw std::invalid_argument("the window has no control " + control_name);
  return WindowOf(*control);
}

std::string StoredDefinition() {
  const auto bytes = win32_backend::Win32Resources().Find("TFORM1");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void Click(HWND button) {
  // Sent, not posted: the click has been handled when this returns, with no message loop running.
  SendMessageW(button, BM_CLICK, 0, 0);
}

}  // namespace win32_test
