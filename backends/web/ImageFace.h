#pragma once

#include "backends/web/DevicePicture.h"
#include "backends/web/ElementFace.h"
#include "backends/web/FormElementFace.h"
#include "desktop/TImage.h"

namespace web_backend {

// A picture area: a canvas with the device's pixels, filled nearest-neighbour from its top-left
// corner and drawn again whenever its size in device pixels or the ratio changes (zoom, another
// monitor, a narrower window).
class ImageFace final : public ElementFace {
 public:
  ImageFace(const TImage& image, FormElementFace& form);

  void ContentChanged() override;

  // Draws the picture at the canvas's size now.
  void Draw();
  EventGuard& Guard() const { return guard_; }

 private:
  const TImage& image_;
  EventGuard& guard_;
  DevicePicture shown_;
};

}  // namespace web_backend
