#pragma once

#include <QRect>
#include <QWidget>

#include "desktop/TImage.h"

namespace qt_backend {

// Paints an image control's picture at its own size from the top-left corner; what the
// picture does not cover shows the window behind it.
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
