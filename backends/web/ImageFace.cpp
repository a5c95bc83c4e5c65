/*
 * Draws an image control's picture on a canvas, either as source pixels with index lists or as
 * finished device pixels.
 */
#include "backends/web/ImageFace.h"

#include "backends/web/Page.h"

namespace web_backend {

// The page calls back with `this`, so the face must stay at one address while its canvas exists.
ImageFace::ImageFace(const TImage& image, FormElementFace& form)
    : ElementFace(image, mirror_gray_make_canvas(form.Handle(), image.GetName().c_str(), this)),
      image_(image),
      guard_(form.Guard()) {}

void ImageFace::ContentChanged() {
  Draw();
}

void ImageFace::Draw() {
  const TBitmap& bitmap = image_.GetPicture().GetBitmap();
  const double ratio = mirror_gray_device_ratio();
  const int width = mirror_gray_canvas_device_width(Handle());
  const int height = mirror_gray_canvas_device_height(Handle());
  // Both ways show the same pixels: at ratio 1.5, device pixels 0, 1, 2, 3 show picture pixels 0,
  // 0, 1, 2.
  if (mirror_gray_canvas_scales(Handle(), !bitmap.Empty())) {
    DrawScaledPicture(bitmap, ratio, width, height, scaled_);
    mirror_gray_draw_scaled(Handle(), scaled_.pixels.data(), scaled_.width, scaled_.height,
                            scaled_.columns.data(), static_cast<int>(scaled_.columns.size()),
                            scaled_.rows.data(), static_cast<int>(scaled_.rows.size()), width,
                            height, !bitmap.Empty());
    return;
  }
  DrawDevicePicture(bitmap, ratio, width, height, shown_);
  mirror_gray_draw(Handle(), shown_.pixels.data(), shown_.width, shown_.height, !bitmap.Empty());
}

}  // namespace web_backend
