#include "backends/qt/ImageView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace qt_backend {

namespace {

// The bitmap's rows as they are, without a copy: valid only until the bitmap changes. Blue,
// green and red are in memory order; the fourth byte of a 32-bit pixel is ignored.
QImage WrapPixels(const TBitmap& bitmap) {
  if (bitmap.Empty())
    return {};
  const QImage::Format format = bitmap.GetPixelFormat() == TPixelFormat::pf32bit
                                    ? QImage::Format_RGB32
                                    : QImage::Format_BGR888;
  return QImage(static_cast<const uchar*>(bitmap.GetScanline(0)), bitmap.GetWidth(),
                bitmap.GetHeight(), bitmap.GetStride(), format);
}

}  // namespace

ImageView::ImageView(const TImage& image, QWidget& parent) : QWidget(&parent), image_(image) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::PictureChanged() {
  const QRect area = PictureArea();
  update(shown_area_.united(area));
  shown_area_ = area;
}

QRect ImageView::PictureArea() const {
  const TBitmap& bitmap = image_.GetPicture().GetBitmap();
  return QRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
}

void ImageView::paintEvent(QPaintEvent* event) {
  const QImage picture = WrapPixels(image_.GetPicture().GetBitmap());
  QPainter painter(this);
  // The background role is the window's, as the view sets none of its own.
  const QBrush window_colour = palette().brush(backgroundRole());
  for (const QRect& uncovered : event->region().subtracted(picture.rect()))
    painter.fillRect(uncovered, window_colour);
  if (picture.isNull())
    return;
  // On a scaled screen each picture pixel becomes a block of equal device pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect exposed = event->rect().intersected(picture.rect());
  painter.drawImage(exposed.topLeft(), picture, exposed);
}

}  // namespace qt_backend
