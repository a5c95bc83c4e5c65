/*
 * Reads back what windows paint so that tests can compare it pixel by pixel. A window is sent a
 * paint or erase message with a memory DC to draw on, or a piece of the screen is copied there,
 * and the bitmap behind that DC becomes a Capture. SendMessageW returns once the window has
 * handled the message, so the canvas can be read straight afterwards. The remaining functions
 * bring colours, texts and bounds into forms that tests can compare directly.
 */
#include "tests/backends/win32/Capture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/backends/win32/GdiHandles.h"

namespace {

constexpr Pixel32 kUnpainted = MakePixel(0x12, 0x34, 0x56, 0x78);

using win32_test::BitmapHandle;
using win32_test::MemoryDcHandle;
using win32_test::WindowDc;

// A top-down 32-bit DIB section selected into a memory DC, filled first with a colour that
// nothing paints, so that a pixel left out shows.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the first row in memory the top one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, which lets the fill and Read treat the bitmap as one
    // unbroken array.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (!dc_ || !bitmap_)
      throw std::runtime_error("cannot make a capture bitmap");
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    auto* pixels = static_cast<Pixel32*>(bits_);
    for (int i = 0; i < width * height; ++i)
      pixels[i] = kUnpainted;
  }
  // GDI does not delete a bitmap that is selected into a DC, and bitmap_ is destroyed before dc_,
  // so the old bitmap goes back in first.
  ~DibCanvas() { SelectObject(dc_.get(), previous_); }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC Dc() const { return dc_.get(); }

  Capture Read() const {
    // GDI may hold drawing calls in a batch; they must be carried out before the bitmap's memory
    // is read directly.
    GdiFlush();
    Capture capture{width_, height_, {}};
    capture.pixels.resize(static_cast<std::size_t>(width_) * height_);
    std::memcpy(capture.pixels.data(), bits_, capture.pixels.size() * sizeof(Pixel32));
    // GDI gives the fourth byte no dependable value, so equal colours could otherwise compare as
    // different.
    for (Pixel32& pixel : capture.pixels)
      pixel &= 0x00FFFFFFu;
    return capture;
  }

 private:
  int width_;
  int height_;
  MemoryDcHandle dc_;
  BitmapHandle bitmap_;
  void* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

Capture PaintedClient(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  const DibCanvas canvas(client.right, client.bottom);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
  return canvas.Read();
}

Capture ErasedClient(HWND window, bool& erased) {
  RECT client;
  GetClientRect(window, &client);
  const DibCanvas canvas(client.right, client.bottom);
  erased = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0) != 0;
  return canvas.Read();
}

Pixel32 UnpaintedPixel() {
  // Masked as Read masks its pixels; the raw constant, with 0x78 in its fourth byte, would never
  // equal a captured one.
  return kUnpainted & 0x00FFFFFFu;
}

Capture ScreenArea(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const DibCanvas canvas(width, height);
  const WindowDc screen(nullptr);
  BitBlt(canvas.Dc(), 0, 0, width, height, screen.Dc(), area.left, area.top, SRCCOPY);
  return canvas.Read();
}

std::size_t Differences(const std::vector<Pixel32>& shown, const std::vector<Pixel32>& expected) {
  // Unequal sizes never count as a match: 12 pixels against 20 give 20.
  if (shown.size() != expected.size())
    return std::max(shown.size(), expected.size());
  std::size_t differences = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    differences += shown[i] != expected[i];
  return differences;
}

Pixel32 SystemColourPixel(int colour_index) {
  const COLORREF colour = GetSysColor(colour_index);
  // A COLORREF keeps red in its lowest byte, a pixel blue: 0x00C8D0D4 becomes the bytes C8, D0,
  // D4, 0. The zero matches the byte that Read clears.
  return MakePixel(GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
}

std::wstring WindowText(HWND window) {
  // The extra character is for the terminating null. GetWindowTextLengthW may report more than the
  // text holds, so the string is then cut to the number of characters copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

Bounds BoundsInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // GetWindowRect answers in screen coordinates. For a child, both corners are moved into the
  // parent's client area: with its origin at (100, 50), a left top of (130, 90) becomes (30, 40).
  // A top-level window is left alone, as GetParent may return its owner.
  if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}
