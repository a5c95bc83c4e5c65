/*
 * Draws an image's bitmap in a child window at the form's DPI. Each paint scales the current
 * bitmap afresh, copies the result one to one to the device context and fills what is left with
 * the form's background colour. No scaled pixels are kept between paints, so a changed picture
 * only needs the window invalidated. Messages arrive through FaceWindowProc, which finds the face
 * by the pointer handed over at window creation.
 */
#include "backends/win32/ImageFace.h"

#include <cstdint>
#include <vector>

#include "backends/win32/Dpi.h"
#include "backends/win32/Win32Text.h"
#include "desktop/FloorRule.h"
#include "pixels/Pixel.h"

namespace win32_backend {

namespace {

constexpr wchar_t kClassName[] = L"MirrorGrayImage";

// The picture as shown at some DPI: 32-bit pixels, rows top-down.
struct DpiPicture {
  int width;
  int height;
  std::vector<Pixel32> pixels;
};

// The picture by the floor rule at `dpi`: at 200 % each picture pixel is a 2 x 2 block, and at no
// scale is anything blended. Only the part that fits `width` x `height` is made.
DpiPicture ScalePicture(const TBitmap& bitmap, int dpi, int width, int height) {
  const PixelRatio ratio{static_cast<double>(dpi), static_cast<double>(kModelDpi)};
  std::vector<int> columns;
  std::vector<int> rows;
  ShownPicturePixels(width, bitmap.GetWidth(), ratio, columns);
  ShownPicturePixels(height, bitmap.GetHeight(), ratio, rows);
  DpiPicture scaled{static_cast<int>(columns.size()), static_cast<int>(rows.size()), {}};
  scaled.pixels.resize(columns.size() * rows.size());
  const int bytes_per_pixel = BytesPerPixel(bitmap.GetPixelFormat());
  // Turns pixel indexes into byte offsets once, ahead of the row loop: at 200 %, columns 0, 0, 1,
  // 1 of a 3-byte format become 0, 0, 3, 3.
  for (int& column : columns)
    column *= bytes_per_pixel;
  Pixel32* out = scaled.pixels.data();
  for (const int source_row : rows) {
    const auto* row = static_cast<const std::uint8_t*>(bitmap.GetScanline(source_row));
    for (const int offset : columns)
      *out++ = MakePixel(row[offset], row[offset + 1], row[offset + 2], 0);
  }
  return scaled;
}

// A DIB that reads the scaled picture's rows where they lie: top-down, hence the negative height.
BITMAPINFO DibOf(const DpiPicture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

ImageFace::ImageFace(const TImage& image, FormWindowFace& form)
    : image_(image),
      form_(form),
      colour_index_(form.AsParent().colour_index),
      guard_(form.Guard()) {
  const ParentWindow parent = form.AsParent();
  const int id = form.NextControlId();
  const WindowPlace place = Place();
  // Messages arrive before this call returns, while Handle() is still null, so HandleMessage works
  // on the window it is passed. The members they need, guard_ among them, are already initialized.
  HWND window = CreateWindowExW(
      0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.width, place.height,
      parent.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance(), this);
  if (window == nullptr)
    ThrowLastError("Windows could not create the picture area " + image.GetName());
  // From here the base class owns the window and destroys it even if a later step of this
  // constructor throws.
  Adopt(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
  form_.AddControl(*this);
}

// Runs before the base destructor destroys the window, so the form drops the face while its handle
// is still held.
ImageFace::~ImageFace() {
  form_.RemoveControl(*this);
}

WindowPlace ImageFace::Place() const {
  return ChildPlace(image_, form_.Dpi());
}

// Must run before the first face is constructed, since CreateWindowExW finds the class by name;
// repeated calls do nothing.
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
      // Claims the erasing as done, because Paint covers the whole client area itself.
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
  // BeginPaint validates the window, without which WM_PAINT would keep coming; the scope calls
  // EndPaint even if Paint throws.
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
    const DpiPicture picture = ScalePicture(bitmap, form_.Dpi(), client.right, client.bottom);
    const BITMAPINFO dib = DibOf(picture);
    SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
        static_cast<UINT>(picture.height), picture.pixels.data(), &dib, DIB_RGB_COLORS);
    covered_width = picture.width;
    covered_height = picture.height;
  }
  // A system brush, owned by Windows and not to be deleted.
  HBRUSH background = GetSysColorBrush(colour_index_);
  // With a 100 x 80 client area and a 60 x 50 picture, this spans x 60 to 100 at full height, and
  // the strip below spans x 0 to 60, y 50 to 80. An empty bitmap leaves both extents 0, so this
  // one fills everything.
  const RECT right_of_picture{covered_width, 0, client.right, client.bottom};
  const RECT below_picture{0, covered_height, covered_width, client.bottom};
  FillRect(dc, &right_of_picture, background);
  FillRect(dc, &below_picture, background);
}

}  // namespace win32_backend
