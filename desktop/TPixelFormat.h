#pragma once

// Bits per pixel of a bitmap's rows: blue, green, red, and for 32 bits a fourth byte that
// nothing interprets.
enum class TPixelFormat { pf24bit, pf32bit };

constexpr int BytesPerPixel(TPixelFormat format) {
  return format == TPixelFormat::pf32bit ? 4 : 3;
}
