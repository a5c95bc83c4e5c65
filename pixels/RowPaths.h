#pragma once

#include <cstddef>
#include <span>

#include "pixels/Pixel.h"

// One way of doing every row function that has fast forms, one for each level of CPU. The
// plain path, one pixel at a time, is the reference: every other path must give exactly its
// pixels, and read and write no byte outside the rows it is given; it differs only in speed.
struct RowPath {
  const char* name;
  void (*reverse)(Pixel32* row, int width) noexcept;
  void (*swap)(Pixel32* upper, Pixel32* lower, int width) noexcept;
  void (*swap_reversed)(Pixel32* upper, Pixel32* lower, int width) noexcept;
  void (*gray)(Pixel32* row, int width) noexcept;
  void (*expand_24_to_32)(const std::byte* source, std::byte* target, int count) noexcept;
  void (*to_rgba)(const Pixel32* source, Pixel32* target, int count) noexcept;
};

// The paths this CPU can run, the plain one first and the one the row functions take last.
std::span<const RowPath> RunnableRowPaths();

// While one of these lives, every row function takes `path` in place of the one picked for this
// CPU, so that tests can run every path through the real transforms and conversions.
class RowPathOverride {
 public:
  explicit RowPathOverride(const RowPath& path);
  ~RowPathOverride();
  RowPathOverride(const RowPathOverride&) = delete;
  RowPathOverride& operator=(const RowPathOverride&) = delete;

 private:
  const RowPath* replaced_;
};
