#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

#ifdef __SSE2__
// The x86 forms of the row functions, each compiled for the instruction set it is named after,
// so that only a path this CPU can run may take it. SSE2 is in every x86 target we build for.
void ReverseRowSse2(Pixel32* row, int width) noexcept;
void SwapRowsSse2(Pixel32* upper, Pixel32* lower, int width) noexcept;
void SwapRowsReversedSse2(Pixel32* upper, Pixel32* lower, int width) noexcept;
void GrayRowSse2(Pixel32* row, int width) noexcept;
void Expand24To32RowSse2(const std::byte* source, std::byte* target, int count) noexcept;

void GrayRowSsse3(Pixel32* row, int width) noexcept;
void Expand24To32RowSsse3(const std::byte* source, std::byte* target, int count) noexcept;

void ReverseRowAvx2(Pixel32* row, int width) noexcept;
void SwapRowsAvx2(Pixel32* upper, Pixel32* lower, int width) noexcept;
void SwapRowsReversedAvx2(Pixel32* upper, Pixel32* lower, int width) noexcept;
void GrayRowAvx2(Pixel32* row, int width) noexcept;
void Expand24To32RowAvx2(const std::byte* source, std::byte* target, int count) noexcept;
#endif
