/*
 * Scales the control's bitmap into a buffer of the canvas's device size, kept between draws, and
 * hands it to the page.
 */
#include "backends/web/ImageFace.h"

#include "backends/web/Page.h"

namespace web_backend {

ImageFace::ImageFace(const TImage& image, FormElementFace& form)
    : ElementFace(image, mirror_gray_make_canvas(form.Handle(), image.GetName().c_str(), this)),
      image_(image),
      guard_(form.Guard()) {}

void ImageFace::ContentChanged() {
  Draw();
}

void ImageFace::Draw() {
  const TBitmap& bitmap = image_.GetPicture().GetBitmap();
  // Read afresh at each draw, as zoom changes it: at ratio 2, a picture 100 pixels wide covers 200
  // device columns.
  const double ratio = mirror_gray_device_ratio();
  const int width = mirror_gray_canvas_device_width(Handle());
  const int height = mirror_gray_canvas_device_height(Handle());
  DrawDevicePicture(bitmap, ratio, width, height, shown_);
  // An empty bitmap still sends its buffer, wholly transparent, which replaces the former picture.
  mirror_gray_draw(Handle(), shown_.pixels.data(), shown_.width, shown_.height, !bitmap.Empty());
}

}  // namespace web_backend
