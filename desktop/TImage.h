#pragma once

#include "desktop/TControl.h"
#include "desktop/TPicture.h"

// A picture area: shows its picture unscaled from its top-left corner, clipped to its size.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  TPicture& GetPicture() { return picture_; }
  const TPicture& GetPicture() const { return picture_; }

 private:
  TPicture picture_;
};
