#pragma once

#include <QRect>
#include <QWidget>

#include "desktop/TImage.h"

namespace qt_backend {

// Paints an image control's picture at its own size from the top-left corner, and the window's
// colour where the picture does not reach. It paints every pixel of what it is asked to, so Qt
// fills no background under it: the picture is drawn once, with no flash of colour before it.
class ImageView : public QWidget {
 public:
  ImageView(const TImage& image, QWidget& parent);

  // Asks for a repaint of what the old and the new picture cover.
  void PictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PictureArea() const;

  const TImage& image_;
  QRect shown_area_;
};

}  // namespace qt_backend
