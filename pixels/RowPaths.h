#pragma once

#include <span>

#include "pixels/Pixel.h"

// One way of doing the transforms' row work. The plain path, one pixel at a time, is the
// reference: every other path must give exactly its pixels and differs only in speed.
struct RowPath {
  const char* name;
  void (*reverse)(Pixel32* row, int width);
  void (*swap)(Pixel32* upper, Pixel32* lower, int width);
  void (*swap_reversed)(Pixel32* upper, Pixel32* lower, int width);
  void (*gray)(Pixel32* row, int width);
};

// The paths this CPU can run, the plain one first and the one the transforms take last.
std::span<const RowPath> RunnableRowPaths();

// While one of these lives, the transforms take `path` in place of the one picked for this CPU,
// so that tests can run every path through the real transforms.
class RowPathOverride {
 public:
  explicit RowPathOverride(const RowPath& path);
  ~RowPathOverride();
  RowPathOverride(const RowPathOverride&) = delete;
  RowPathOverride& operator=(const RowPathOverride&) = delete;

 private:
  const RowPath* replaced_;
};
