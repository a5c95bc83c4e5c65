#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

// The row functions of the transforms and of the 24/32-bit conversion. Each call takes the
// fastest path this CPU has (see RowPaths.h), picked at the first call.

// The transforms' rows: `width` pixels a row; distinct rows never overlap.
void ReverseRow(Pixel32* row, int width);
void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width);
void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width);
void GrayRow(Pixel32* row, int width);

// `count` pixels from 3 bytes each to 4, the fourth byte set to 0xFF: every click goes
// through it.
void Expand24To32Row(const std::byte* source, std::byte* target, int count);

// `count` pixels as a web canvas takes them: red, green and blue in memory order, then an opaque
// alpha, whatever the fourth byte held. Every picture that the browser shows goes through it.
void ToRgbaRow(const Pixel32* __restrict source, Pixel32* __restrict target, int count);

// `count` pixels from 4 bytes each to 3, the fourth byte dropped. Only a change of a bitmap's
// format goes through it, never a click, so it has the plain form only.
void Shrink32To24Row(const std::byte* source, std::byte* target, int count);
