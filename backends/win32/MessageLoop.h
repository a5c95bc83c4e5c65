#pragma once

#include <windows.h>

#include <exception>
#include <utility>

// The thread's message loop, and the wall that keeps exceptions out of Windows: none may unwind
// through DispatchMessage, so what a window procedure lets escape is held here, the loop is
// ended, and Run raises it again once the loop is left.
class MessageLoop {
 public:
  // Handles messages, with dialog keys (Tab, Space, Enter) for `main_window`, until it is
  // destroyed or something escapes a window procedure.
  void Run(HWND main_window);

  // Runs one window procedure's work; what escapes it is kept, and the loop asked to end.
  template <class Work>
  LRESULT Guard(Work&& work) noexcept {
    try {
      return std::forward<Work>(work)();
    } catch (...) {
      Escape(std::current_exception());
      return 0;
    }
  }

  // Told by each form window at WM_DESTROY.
  void WindowDestroyed(HWND window) noexcept;

 private:
  void Escape(std::exception_ptr exception) noexcept;

  HWND main_window_ = nullptr;
  std::exception_ptr escaped_;
};
