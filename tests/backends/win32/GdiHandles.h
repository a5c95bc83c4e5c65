#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "backends/win32/Win32Handles.h"

namespace win32_test {

// Owners of the GDI handles that the tests make to read back what is painted.

using BitmapHandle =
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, win32_backend::GdiObjectDeleter>;

struct MemoryDcDeleter {
  void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using MemoryDcHandle = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// A device context from GetDC, released with the window it came from.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr)
      ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace win32_test
