#include "backends/win32/ImageFace.h"

#include <algorithm>

#include "backends/win32/Win32Text.h"

namespace win32_backend {

namespace {

constexpr wchar_t kClassName[] = L"MirrorGrayImage";

// A DIB that reads the bitmap's rows where they lie: top-down, hence the negative height. Both
// pixel formats pad rows to 4 bytes as DIBs do, and BI_RGB ignores the fourth byte of 32 bits.
BITMAPINFO DibOf(const TBitmap& bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bitmap.GetWidth();
  info.bmiHeader.biHeight = -bitmap.GetHeight();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(8 * BytesPerPixel(bitmap.GetPixelFormat()));
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

ImageFace::ImageFace(const TImage& image, FormFace& form)
    : WindowFace(image),
      image_(image),
      colour_index_(form.AsParent().colour_index),
      guard_(form.Guard()) {
  const ParentWindow parent = form.AsParent();
  const int id = form.NextControlId();
  HWND window =
      CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, image.GetLeft(), image.GetTop(),
                      image.GetWidth(), image.GetHeight(), parent.window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance(), this);
  if (window == nullptr)
    ThrowLastError("Windows could not create the picture area " + image.GetName());
  Adopt(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
}

void ImageFace::RegisterWindowClass() {
  RegisterFaceClass(kClassName, FaceWindowProc<ImageFace>, nullptr, nullptr);
}

void ImageFace::ContentChanged() {
  InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT ImageFace::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_PRINTCLIENT:
      Paint(window, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    // A picture area draws no text, but answers with the form's font as every control does.
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void ImageFace::OnPaint(HWND window) const {
  const PaintScope paint(window);
  Paint(window, paint.Dc());
}

void ImageFace::Paint(HWND window, HDC dc) const {
  RECT client;
  GetClientRect(window, &client);
  const TBitmap& bitmap = image_.GetPicture().GetBitmap();
  LONG covered_width = 0;
  LONG covered_height = 0;
  if (!bitmap.Empty()) {
    const BITMAPINFO dib = DibOf(bitmap);
    SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(bitmap.GetWidth()), static_cast<DWORD>(bitmap.GetHeight()), 0,
        0, 0, static_cast<UINT>(bitmap.GetHeight()), bitmap.GetScanline(0), &dib, DIB_RGB_COLORS);
    covered_width = std::min<LONG>(bitmap.GetWidth(), client.right);
    covered_height = std::min<LONG>(bitmap.GetHeight(), client.bottom);
  }
  HBRUSH background = GetSysColorBrush(colour_index_);
  const RECT right_of_picture{covered_width, 0, client.right, client.bottom};
  const RECT below_picture{0, covered_height, covered_width, client.bottom};
  FillRect(dc, &right_of_picture, background);
  FillRect(dc, &below_picture, background);
}

}  // namespace win32_backend
