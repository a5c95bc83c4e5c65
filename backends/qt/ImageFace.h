#pragma once

#include "backends/qt/FormWidgetFace.h"
#include "backends/qt/ImageView.h"
#include "backends/qt/WidgetFace.h"
#include "desktop/TImage.h"

namespace qt_backend {

// An image control's face: a view that paints its picture.
class ImageFace : public WidgetFace {
 public:
  ImageFace(const TImage& image, FormWidgetFace& form);

  void ContentChanged() override;
};

}  // namespace qt_backend
