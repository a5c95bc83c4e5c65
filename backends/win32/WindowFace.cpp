#include "backends/win32/WindowFace.h"

#include <string>

#include "backends/win32/Dpi.h"
#include "backends/win32/Win32Text.h"

namespace win32_backend {

WindowFace::~WindowFace() {
  // The derived face is gone already: the messages of the window's destruction go to the
  // default procedure. The model tears a form down after its loop, so none ends a loop either.
  if (window_)
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void WindowFace::BoundsChanged() {
  const WindowPlace place = Place();
  MoveWindow(Handle(), place.left, place.top, place.width, place.height, TRUE);
}

WindowPlace ChildPlace(const TControl& control, int dpi) {
  return {Scaled(control.GetLeft(), dpi), Scaled(control.GetTop(), dpi),
          Scaled(control.GetWidth(), dpi), Scaled(control.GetHeight(), dpi)};
}

HINSTANCE ProgramInstance() {
  return GetModuleHandleW(nullptr);
}

void RegisterFaceClass(const wchar_t* class_name, WNDPROC procedure, HICON icon, HICON small_icon) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(ProgramInstance(), class_name, &existing))
    return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = ProgramInstance();
  window_class.hIcon = icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = class_name;
  if (RegisterClassExW(&window_class) == 0)
    ThrowLastError("Windows could not register the window class " + Utf8(class_name));
}

}  // namespace win32_backend
