/*
 * Stores a control's bounds and passes each change on to its face; without a face the values are
 * only stored.
 */
#include "desktop/TControl.h"

#include <string>

#include "desktop/Exception.h"

namespace {

// Throws before the caller assigns, so a refused size leaves the old one in place and the face
// hears nothing. Zero is accepted.
int CheckedExtent(int value, const char* what) {
  if (value < 0) {
    throw Exception(std::string("A control cannot have a negative ") + what + " (" +
                    std::to_string(value) + ").");
  }
  return value;
}

}  // namespace

// A face usually draws into its owner's face, so the children's faces must go first.
TControl::~TControl() {
  // The base class would destroy the children only after this class's members, face_ among them,
  // so they have to be released here.
  DestroyComponents();
}

void TControl::SetLeft(int left) {
  left_ = left;
  BoundsChanged();
}

void TControl::SetTop(int top) {
  top_ = top;
  BoundsChanged();
}

void TControl::SetWidth(int width) {
  width_ = CheckedExtent(width, "width");
  BoundsChanged();
}

void TControl::SetHeight(int height) {
  height_ = CheckedExtent(height, "height");
  BoundsChanged();
}

void TControl::BoundsChanged() const {
  if (face_)
    face_->BoundsChanged();
}

void TControl::ContentChanged() const {
  if (face_)
    face_->ContentChanged();
}
