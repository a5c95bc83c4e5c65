/*
 * Transforms a 32-bit working copy of the source's picture and only then resizes the result area
 * and assigns the copy, so a transform that throws leaves the result untouched.
 */
#include <memory>

#include "transforms/Transforms.h"

void ApplyTransform(const TImage& source, TImage& result, Transform transform) {
  auto working_copy = std::make_unique<TBitmap>();
  working_copy->SetWidth(source.GetWidth());
  working_copy->SetHeight(source.GetHeight());
  working_copy->Assign(source.GetPicture().GetBitmap());
  working_copy->SetPixelFormat(TPixelFormat::pf32bit);
  transform(*working_copy);
  result.SetWidth(working_copy->GetWidth());
  result.SetHeight(working_copy->GetHeight());
  result.GetPicture().GetBitmap().Assign(*working_copy);
}
