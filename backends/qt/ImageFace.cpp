/*
 * Passes picture changes on to the ImageView that paints them.
 */
#include "backends/qt/ImageFace.h"

namespace qt_backend {

ImageFace::ImageFace(const TImage& image, QWidget& parent)
    : WidgetFace(image, new ImageView(image, parent)) {}

void ImageFace::ContentChanged() {
  // Qt deletes the view along with its parent, so there may be none left.
  if (auto* view = static_cast<ImageView*>(GetWidget()))
    view->PictureChanged();
}

}  // namespace qt_backend
