#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

#ifdef __wasm_simd128__
// The WebAssembly SIMD forms of the row functions that clang does not vectorise by itself: the
// ones that reverse pixels, weigh bytes or spread them.
void ReverseRowWasmSimd(Pixel32* row, int width) noexcept;
void SwapRowsReversedWasmSimd(Pixel32* upper, Pixel32* lower, int width) noexcept;
void GrayRowWasmSimd(Pixel32* row, int width) noexcept;
void Expand24To32RowWasmSimd(const std::byte* source, std::byte* target, int count) noexcept;
#endif
