#pragma once

#include <windows.h>

#include "backends/win32/FormWindowFace.h"
#include "backends/win32/WindowFace.h"
#include "desktop/TImage.h"

namespace win32_backend {

// A picture area: a child window that paints its picture from its top-left corner, scaled as the
// form is with each device pixel showing the nearest picture pixel, and the background colour
// only where the picture does not reach, so that nothing flickers.
class ImageFace final : public WindowFace {
 public:
  ImageFace(const TImage& image, FormWindowFace& form);
  ~ImageFace() override;

  static void RegisterWindowClass();

  WindowPlace Place() const override;
  void ContentChanged() override;

  EventGuard& Guard() const { return guard_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void OnPaint(HWND window) const;
  // Paints the whole client area into `dc`, for the screen and for WM_PRINTCLIENT alike.
  void Paint(HWND window, HDC dc) const;

  const TImage& image_;
  FormWindowFace& form_;
  int colour_index_;
  EventGuard& guard_;
  HFONT font_ = nullptr;
};

}  // namespace win32_backend
