#include "backends/win32/MessageLoop.h"

#include "backends/win32/Win32Text.h"

namespace win32_backend {

void MessageLoop::Run(HWND main_window) {
  main_window_ = main_window;
  MSG message;
  BOOL got = FALSE;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    if (!IsDialogMessageW(main_window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  main_window_ = nullptr;
  if (got < 0)
    ThrowLastError("Windows stopped delivering the window's messages");
}

void MessageLoop::WindowDestroyed(HWND window) noexcept {
  // Only the running loop's own window ends it: a quit message posted with no loop running
  // would end the next loop at once.
  if (window == main_window_)
    PostQuitMessage(0);
}

}  // namespace win32_backend
