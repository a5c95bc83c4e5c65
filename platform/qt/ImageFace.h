#pragma once

#include "platform/TImage.h"
#include "platform/qt/ImageView.h"
#include "platform/qt/WidgetFace.h"

// An image control's face: a view that paints its picture.
class ImageFace : public WidgetFace {
 public:
  ImageFace(const TImage& image, QWidget& parent);

  void ContentChanged() override;
};
