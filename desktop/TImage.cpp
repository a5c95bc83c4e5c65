/*
 * Chains the picture's change notice to the control's, so that a new bitmap reaches the face.
 */
#include "desktop/TImage.h"

TImage::TImage(TComponent* owner) : TControl(owner) {
  picture_.OnChange = [this] { ContentChanged(); };
}
