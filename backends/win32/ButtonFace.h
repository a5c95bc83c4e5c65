#pragma once

#include <windows.h>

#include <functional>

#include "backends/win32/FormWindowFace.h"
#include "backends/win32/WindowFace.h"
#include "desktop/TButton.h"

namespace win32_backend {

// A push button: a child window of the system's BUTTON class. Its presses reach the form's
// window as BN_CLICKED, which hands them on to `pressed`; it tells the form when it gets the
// focus, however it got it.
class ButtonFace final : public WindowFace {
 public:
  ButtonFace(const TButton& button, FormWindowFace& form, std::function<void()> pressed);
  ~ButtonFace() override;

  void Press() const { pressed_(); }

  WindowPlace Place() const override;
  void ContentChanged() override;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR face);

  const TButton& button_;
  FormWindowFace& form_;
  int id_;
  std::function<void()> pressed_;
};

}  // namespace win32_backend
