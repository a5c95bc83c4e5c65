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
  DrawDevicePicture(bitmap, mirror_gray_device_ratio(), mirror_gray_canvas_device_width(Handle()),
                    mirror_gray_canvas_device_height(Handle()), shown_);
  mirror_gray_draw(Handle(), shown_.pixels.data(), shown_.width, shown_.height, !bitmap.Empty());
}

}  // namespace web_backend
