#pragma once

#include <windows.h>

#include "backends/win32/MessageLoop.h"
#include "backends/win32/WindowFace.h"
#include "desktop/TImage.h"

// A picture area: a child window that paints its picture unscaled from its top-left corner and
// the background colour only where the picture does not reach, so that nothing flickers.
class ImageFace final : public WindowFace {
 public:
  ImageFace(const TImage& image, const ParentWindow& parent, int id, MessageLoop& loop);

  static void RegisterWindowClass();

  void ContentChanged() override;

  MessageLoop& Loop() const { return loop_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void OnPaint(HWND window) const;
  // Paints the whole client area into `dc`, for the screen and for WM_PRINTCLIENT alike.
  void Paint(HWND window, HDC dc) const;

  const TImage& image_;
  int colour_index_;
  MessageLoop& loop_;
  HFONT font_ = nullptr;
};
