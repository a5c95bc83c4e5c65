#pragma once

#include <windows.h>

#include "backends/win32/Win32Handles.h"
#include "desktop/ControlFace.h"
#include "desktop/EventGuard.h"
#include "desktop/TControl.h"

namespace win32_backend {

// A control's face that is one window: a top-level window for a form, a child of the form's
// client area for the others. It lives as long as the control's face, or shorter when Windows
// destroyed it with its parent.
class WindowFace : public virtual ControlFace {
 public:
  ~WindowFace() override;
  WindowFace(const WindowFace&) = delete;
  WindowFace& operator=(const WindowFace&) = delete;

  HWND Handle() const { return window_.get(); }

  // Puts the window at the control's bounds: outer bounds on the screen for a top-level window,
  // bounds in the parent's client area for a child.
  void BoundsChanged() override;

 protected:
  explicit WindowFace(const TControl& control) : control_(control) {}
  void Adopt(HWND window) { window_.reset(window); }

 private:
  const TControl& control_;
  WindowHandle window_;
};

// What a control's window takes from the form it sits on.
struct ParentWindow {
  HWND window;
  HFONT font;
  int colour_index;  // the system colour of the form's background
};

// The module whose resources and window classes the backend uses: the executable.
HINSTANCE ProgramInstance();

// Registers a window class of ours once per process. Its windows find their face of type `Face`
// in GWLP_USERDATA, put there at WM_NCCREATE from the creation parameter, and run its work
// through the face's guard.
void RegisterFaceClass(const wchar_t* class_name, WNDPROC procedure, HICON icon, HICON small_icon);

template <class Face>
LRESULT CALLBACK FaceWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* face = reinterpret_cast<Face*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (face == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY)
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return face->Guard().Run([&] { return face->HandleMessage(window, message, wparam, lparam); });
}

}  // namespace win32_backend
