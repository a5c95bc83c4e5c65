/*
 * Reads back what a widget shows and builds the images to compare it with. ShownPixels grabs the
 * widget's part of its window, PictureOn and Blank paint the expected image, and SameColours
 * compares the two. All the images are made as Format_RGB32, so only red, green and blue matter.
 */
#include "tests/backends/qt/ScreenPixels.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <vector>

namespace {

QString Describe(QRgb colour) {
  return QColor(colour).name();
}

}  // namespace

QImage ShownPixels(const QWidget& widget) {
  // Repaints asked for with update() wait in the event queue; without this the grab could show the
  // state before them.
  QCoreApplication::processEvents();
  const QWidget* window = widget.window();
  // The grab goes by the window's id, so the widget's corner must be given in window coordinates.
  const QPoint origin = widget.mapTo(window, QPoint(0, 0));
  const QPixmap grabbed = window->screen()->grabWindow(window->winId(), origin.x(), origin.y(),
                                                       widget.width(), widget.height());
  return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PictureOn(const PictureColours& picture, QSize size, QColor background) {
  const QRgb colour = background.rgb();
  const std::vector<Pixel32> shown =
      AreaShowing(picture, size.width(), size.height(),
                  MakePixel(qBlue(colour), qGreen(colour), qRed(colour), 0));
  QImage expected(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // Rows lie one after another: at width 4, pixel (1, 2) is entry 2 * 4 + 1 = 9.
      const Pixel32 pixel = shown[static_cast<std::size_t>(y) * size.width() + x];
      expected.setPixel(x, y, qRgb(RedOf(pixel), GreenOf(pixel), BlueOf(pixel)));
    }
  }
  return expected;
}

QImage Blank(QSize size, QColor colour) {
  QImage blank(size, QImage::Format_RGB32);
  blank.fill(colour);
  return blank;
}

testing::AssertionResult SameColours(const QImage& shown, const QImage& expected) {
  // Checked first, because the loops below read both images at coordinates bounded by `shown`
  // alone.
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
