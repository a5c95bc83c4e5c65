#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "backends/win32/Win32Resources.h"
#include "desktop/Backend.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"
#include "tests/support/ResourceOverride.h"

namespace win32_test {

// The program's main window, made through the Win32 backend from the resources that this test
// executable carries, as the program makes it; messages are collected instead of shown. A
// control without a face raises the backend's Exception.
class ProgramWindow {
 public:
  ProgramWindow() : ProgramWindow(std::string()) {}
  // With `definition` in place of the stored window definition, when it is not empty.
  explicit ProgramWindow(const std::string& definition);

  TForm1& Form() const { return *form_; }
  TApplication& Application() { return application_; }
  HWND Window() const;
  HWND WindowOf(const TControl& control) const;
  // The same for the form's control of that name; raises std::invalid_argument when none is.
  HWND WindowOf(const std::string& control_name) const;
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  win32_backend::Win32Resources program_resources_;
  ResourceOverride resources_{program_resources_};
  StoredForms forms_{resources_};
  std::vector<std::string> messages_;
  std::unique_ptr<Backend> backend_;
  // Declared after the backend, so that the windows go first.
  TApplication application_;
  TForm1* form_ = nullptr;
};

// The stored window definition, as text to edit.
std::string StoredDefinition();

// Clicks `button` as BM_CLICK does it: the press and release of the left mouse button.
void Click(HWND button);

}  // namespace win32_test
