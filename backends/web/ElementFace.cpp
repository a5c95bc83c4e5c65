/*
 * Keeps one page element at its control's bounds, remembering the last placing so that equal
 * bounds are not sent again.
 */
#include "backends/web/ElementFace.h"

#include "backends/web/Page.h"

namespace web_backend {

ElementFace::~ElementFace() {
  mirror_gray_remove(element_);
}

void ElementFace::BoundsChanged() {
  Place(control_.GetLeft(), control_.GetTop(), control_.GetWidth(), control_.GetHeight());
}

void ElementFace::Place(int left, int top, int width, int height) {
  const std::array<int, 4> bounds = {left, top, width, height};
  // Empty before the first placing, so even bounds of all zeros are sent once.
  if (placed_ == bounds)
    return;
  placed_ = bounds;
  mirror_gray_place(element_, left, top, width, height);
}

}  // namespace web_backend
