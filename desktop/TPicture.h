#pragma once

#include <functional>

#include "desktop/TBitmap.h"

// What a picture area shows. An empty picture holds an empty bitmap, ready to be assigned to.
class TPicture {
 public:
  TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TBitmap& GetBitmap() { return bitmap_; }
  const TBitmap& GetBitmap() const { return bitmap_; }

  // Told whenever the bitmap changes.
  std::function<void()> OnChange;

 private:
  TBitmap bitmap_;
};
