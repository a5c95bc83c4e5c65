/*
 * Turns a changed picture into a repaint request to the view that shows it.
 */
#include "backends/qt/ImageFace.h"

namespace qt_backend {

ImageFace::ImageFace(const TImage& image, FormWidgetFace& form)
    : WidgetFace(image, new ImageView(image, form.GetWindow())) {}

void ImageFace::ContentChanged() {
  // Null once the window has deleted its child view.
  if (auto* view = static_cast<ImageView*>(GetWidget()))
    view->PictureChanged();
}

}  // namespace qt_backend
