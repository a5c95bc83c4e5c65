#pragma once

#include <cstddef>
#include <span>

// Copy `count` pixels of one row between 3-byte and 4-byte pixels. Expanding, the one every
// click goes through, takes the fastest path this CPU has, picked at the first call, and sets
// the fourth byte to 0xFF; shrinking drops the fourth byte.
void Expand24To32Row(const std::byte* source, std::byte* target, int count);
void Shrink32To24Row(const std::byte* source, std::byte* target, int count);

// One way of expanding a row. The plain path, one pixel at a time, is the reference: every
// other path must write exactly its bytes, and reads no byte past the `3 * count` it is given.
struct Expand24To32Path {
  const char* name;
  void (*expand)(const std::byte* source, std::byte* target, int count);
};

// The paths this CPU can run, the plain one first and the one Expand24To32Row takes last.
std::span<const Expand24To32Path> RunnableExpand24To32Paths();
