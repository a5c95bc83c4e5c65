#include "tests/backends/qt/ScreenPixels.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "desktop/TPixelFormat.h"

namespace {

QRgb ColourAt(const TBitmap& picture, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(picture.GetScanline(y));
  const std::uint8_t* pixel = row + x * BytesPerPixel(picture.GetPixelFormat());
  return qRgb(pixel[2], pixel[1], pixel[0]);
}

QString Describe(QRgb colour) {
  return QColor(colour).name();
}

}  // namespace

QImage ShownPixels(const QWidget& widget) {
  QCoreApplication::processEvents();
  const QWidget* window = widget.window();
  const QPoint origin = widget.mapTo(window, QPoint(0, 0));
  const QPixmap grabbed = window->screen()->grabWindow(window->winId(), origin.x(), origin.y(),
                                                       widget.width(), widget.height());
  return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PictureOn(const TBitmap& picture, QSize size, QColor background) {
  QImage expected = Blank(size, background);
  const int width = std::min(picture.GetWidth(), size.width());
  const int height = std::min(picture.GetHeight(), size.height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      expected.setPixel(x, y, ColourAt(picture, x, y));
  }
  return expected;
}

QImage Blank(QSize size, QColor colour) {
  QImage blank(size, QImage::Format_RGB32);
  blank.fill(colour);
  return blank;
}

testing::AssertionResult SameColours(const QImage& shown, const QImage& expected) {
  if (shown.size() != expected.size()) {
    return testing::AssertionFailure()
           << "shown " << shown.width() << "x" << shown.height() << ", expected "
           << expected.width() << "x" << expected.height();
  }
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb seen = shown.pixel(x, y) & RGB_MASK;
      const QRgb wanted = expected.pixel(x, y) & RGB_MASK;
      if (seen != wanted) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") shows " << Describe(seen).toStdString()
               << " instead of " << Describe(wanted).toStdString();
      }
    }
  }
  return testing::AssertionSuccess();
}
