/*
 * Moves a control's page element by its handle and takes it off the page at destruction.
 */
#include "backends/web/ElementFace.h"

#include "backends/web/Page.h"

namespace web_backend {

ElementFace::~ElementFace() {
  mirror_gray_remove(element_);
}

void ElementFace::BoundsChanged() {
  mirror_gray_place(element_, control_.GetLeft(), control_.GetTop(), control_.GetWidth(),
                    control_.GetHeight());
}

}  // namespace web_backend
