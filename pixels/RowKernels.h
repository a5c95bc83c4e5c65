#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

// The row functions of the transforms and of the 24/32-bit conversion. Each call takes the
// fastest path this CPU has (see RowPaths.h), picked at the first call. None can fail, so none
// throws: a caller that owns memory while it loops over rows needs no way out of each call,
// which in the browser's module would be a trip out to JavaScript and back per row.

// The transforms' rows: `width` pixels a row; distinct rows never overlap.
void ReverseRow(Pixel32* row, int width) noexcept;
void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept;
void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept;
void GrayRow(Pixel32* row, int width) noexcept;

// `count` pixels from 3 bytes each to 4, the fourth byte set to 0xFF: every click goes
// through it.
void Expand24To32Row(const std::byte* source, std::byte* target, int count) noexcept;

// `count` pixels as a web canvas takes them: red, green and blue in memory order, then an opaque
// alpha, whatever the fourth byte held. Every picture that the browser shows goes through it.
void ToRgbaRow(const Pixel32* __restrict source, Pixel32* __restrict target, int count) noexcept;

// `count` pixels from 4 bytes each to 3, the fourth byte dropped. Only a change of a bitmap's
// format goes through it, never a click, so it has the plain form only.
void Shrink32To24Row(const std::byte* source, std::byte* target, int count) noexcept;
