#pragma once

#include <windows.h>

#include "backends/win32/Win32Handles.h"
#include "desktop/ControlFace.h"
#include "desktop/EventGuard.h"
#include "desktop/TControl.h"

namespace win32_backend {

// Where a window goes, in device pixels: on the screen, frame included, for a top-level window;
// in the parent's client area for a child.
struct WindowPlace {
  int left;
  int top;
  int width;
  int height;
};

// A child control at its model bounds scaled to `dpi`.
WindowPlace ChildPlace(const TControl& control, int dpi);

// A control's face that is one window: a top-level window for a form, a child of the form's
// client area for the others. It lives as long as the control's face, or shorter when Windows
// destroyed it with its parent.
class WindowFace : public virtual ControlFace {
 public:
  ~WindowFace() override;
  WindowFace(const WindowFace&) = delete;
  WindowFace& operator=(const WindowFace&) = delete;

  HWND Handle() const { return window_.get(); }

  // Puts the window at its Place.
  void BoundsChanged() override;

  // Where the control's bounds put the window at the dots per inch that it is shown at.
  virtual WindowPlace Place() const = 0;

 protected:
  WindowFace() = default;
  void Adopt(HWND window) { window_.reset(window); }

 private:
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
