#pragma once

#include <windows.h>

namespace win32_backend {

// The thread's message loop. Exceptions are kept out of it by the application's guard, through
// which every window procedure of ours runs.
class MessageLoop {
 public:
  // Handles messages, with dialog keys (Tab, Space, Enter) for `main_window`, until it is
  // destroyed or the loop is asked to end.
  void Run(HWND main_window);

  // Told by each form window at WM_DESTROY.
  void WindowDestroyed(HWND window) noexcept;

 private:
  HWND main_window_ = nullptr;
};

}  // namespace win32_backend
