#pragma once

#include <cstddef>
#include <span>

#include "desktop/Exception.h"
#include "desktop/TBitmap.h"

// A picture file that cannot be read: its message names the fault.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// Reads an uncompressed 24 or 32-bit Windows bitmap file into `bitmap`, which takes the file's
// size and pixel format. Raises an EInvalidGraphic for anything else, leaving `bitmap` as it was.
void LoadBitmapFromBmp(TBitmap& bitmap, std::span<const std::byte> file);
