#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

#ifdef __SSE2__
// The x86 forms of the row functions, each compiled for the instruction set it is named after,
// so that only a path this CPU can run may take it. SSE2 is in every x86 target we build for.
void ReverseRowSse2(Pixel32* row, int width);
void SwapRowsSse2(Pixel32* upper, Pixel32* lower, int width);
void SwapRowsReversedSse2(Pixel32* upper, Pixel32* lower, int width);
void GrayRowSse2(Pixel32* row, int width);
void Expand24To32RowSse2(const std::byte* source, std::byte* target, int count);

void GrayRowSsse3(Pixel32* row, int width);
void Expand24To32RowSsse3(const std::byte* source, std::byte* target, int count);

void ReverseRowAvx2(Pixel32* row, int width);
void SwapRowsAvx2(Pixel32* upper, Pixel32* lower, int width);
void SwapRowsReversedAvx2(Pixel32* upper, Pixel32* lower, int width);
void GrayRowAvx2(Pixel32* row, int width);
void Expand24To32RowAvx2(const std::byte* source, std::byte* target, int count);
#endif
