#pragma once

#include <windows.h>

#include "backends/win32/MessageLoop.h"
#include "backends/win32/WindowFace.h"
#include "desktop/TApplication.h"
#include "desktop/TForm.h"

// A form's window: a sizeable top-level window in the form's colour, whose font every control
// on it uses, and which hands the presses of its buttons to the application.
class FormFace final : public WindowFace {
 public:
  FormFace(TForm& form, TApplication& application, MessageLoop& loop);

  static void RegisterWindowClass();

  // What the controls on the form take from it.
  ParentWindow AsParent() const;

  void ContentChanged() override;

  MessageLoop& Loop() const { return loop_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void OnCommand(WPARAM wparam, LPARAM lparam);
  LRESULT OnGetDefaultId(HWND window) const;
  LRESULT OnEraseBackground(HWND window, HDC dc) const;
  void OnActivate(HWND window, WPARAM wparam);
  void OnSetFocus(HWND window) const;

  TForm& form_;
  TApplication& application_;
  MessageLoop& loop_;
  FontHandle font_;
  // The control that had the focus when the window was last left, to get it back on return.
  HWND focused_control_ = nullptr;
};
