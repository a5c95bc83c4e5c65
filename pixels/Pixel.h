#pragma once

#include <bit>
#include <cstdint>

// One pixel of a 32-bit row read as a whole word. In memory its bytes are blue, green, red and
// a fourth byte that nothing interprets; on a little-endian machine blue is the low byte.
using Pixel32 = std::uint32_t;

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

constexpr Pixel32 MakePixel(std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                            std::uint8_t fourth) {
  return Pixel32{blue} | Pixel32{green} << 8 | Pixel32{red} << 16 | Pixel32{fourth} << 24;
}

constexpr std::uint8_t BlueOf(Pixel32 pixel) {
  return pixel & 0xFF;
}
constexpr std::uint8_t GreenOf(Pixel32 pixel) {
  return pixel >> 8 & 0xFF;
}
constexpr std::uint8_t RedOf(Pixel32 pixel) {
  return pixel >> 16 & 0xFF;
}
constexpr std::uint8_t FourthOf(Pixel32 pixel) {
  return pixel >> 24;
}
