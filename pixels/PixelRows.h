#pragma once

#include <cstddef>
#include <span>

#include "desktop/TPixelFormat.h"

// Copies `count` pixels of one row from one pixel format into another.
void ConvertRow(const std::byte* source, TPixelFormat source_format, std::byte* target,
                TPixelFormat target_format, int count);

// The 24 to 32 bit case on its own, the one every click goes through. Takes the fastest path
// this CPU has, picked at the first call.
void Expand24To32Row(const std::byte* source, std::byte* target, int count);

// One way of expanding a row. The plain path, one pixel at a time, is the reference: every
// other path must write exactly its bytes, and reads no byte past the `3 * count` it is given.
struct Expand24To32Path {
  const char* name;
  void (*expand)(const std::byte* source, std::byte* target, int count);
};

// The paths this CPU can run, the plain one first and the one Expand24To32Row takes last.
std::span<const Expand24To32Path> RunnableExpand24To32Paths();
