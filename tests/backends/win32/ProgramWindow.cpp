#include "tests/backends/win32/ProgramWindow.h"

#include <stdexcept>

#include "backends/win32/Win32Backend.h"

ProgramWindow::ProgramWindow(const std::string& definition)
    : backend_(MakeWin32Backend([this](std::string_view text) { messages_.emplace_back(text); })),
      application_(*backend_, resources_, forms_) {
  if (!definition.empty())
    resources_.Replace("TFORM1", definition);
  application_.Initialize();
  application_.CreateForm(form_);
}

HWND ProgramWindow::Window() const {
  return Win32WindowOf(*form_);
}

HWND ProgramWindow::WindowOf(const std::string& control_name) const {
  const auto* control = dynamic_cast<const TControl*>(form_->FindComponent(control_name));
  if (control == nullptr)
    throw std::invalid_argument("the window has no control " + control_name);
  return Win32WindowOf(*control);
}

std::string StoredDefinition() {
  const auto bytes = Win32Resources().Find("TFORM1");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}
