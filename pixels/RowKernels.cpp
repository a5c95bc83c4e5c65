/*
 * Sends each row call through a table of function pointers. The tables this CPU can run are
 * gathered once, on first use, and the last of them becomes the current choice. One static pointer
 * holds that choice; the row functions read it on every call, and an override replaces it for its
 * own lifetime.
 */
#include "pixels/RowKernels.h"

#include <utility>
#include <vector>

#include "pixels/RowKernelsX86.h"
#include "pixels/RowPaths.h"

namespace {

// The plain path: what each transform does to a row, one pixel at a time.

void PlainReverseRow(Pixel32* row, int width) {
  for (int left = 0, right = width - 1; left < right; ++left, --right) {
    std::swap(row[left], row[right]);
  }
}

void PlainSwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[x]);
}

void PlainSwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[width - 1 - x]);
}

void PlainGrayRow(Pixel32* row, int width) {
  for (int x = 0; x < width; ++x)
    row[x] = GrayPixel(row[x]);
}

constexpr RowPath kPlainRowPath{"plain", PlainReverseRow, PlainSwapRows, PlainSwapRowsReversed,
                                PlainGrayRow};

// Picked once: a picture's rows, and every later picture's, all take the same path. Like the
// windowing systems it runs on, the program is single-threaded.
const RowPath*& ChosenRowPath() {
  // The list holds at least the plain path, so back() has an element.
  static const RowPath* chosen = &RunnableRowPaths().back();
  return chosen;
}

}  // namespace

std::span<const RowPath> RunnableRowPaths() {
  // Never changed once built, so pointers to its elements stay valid.
  static const std::vector<RowPath> paths = [] {
    std::vector<RowPath> runnable{kPlainRowPath};
#ifdef __SSE2__
    // Later entries win, since back() is taken: with AVX2 the choice is kAvx2RowPath, with neither
    // extension kSse2RowPath.
    runnable.push_back(kSse2RowPath);
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
      runnable.push_back(kSsse3RowPath);
    if (__builtin_cpu_supports("avx2"))
      runnable.push_back(kAvx2RowPath);
#endif
    return runnable;
  }();
  return paths;
}

// Only the address is kept, so the path must outlive the override. Nested overrides must end in
// reverse order, or an older choice comes back too early.
RowPathOverride::RowPathOverride(const RowPath& path)
    : replaced_(std::exchange(ChosenRowPath(), &path)) {}

RowPathOverride::~RowPathOverride() {
  ChosenRowPath() = replaced_;
}

void ReverseRow(Pixel32* row, int width) {
  ChosenRowPath()->reverse(row, width);
}

void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  ChosenRowPath()->swap(upper, lower, width);
}

void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  ChosenRowPath()->swap_reversed(upper, lower, width);
}

void GrayRow(Pixel32* row, int width) {
  ChosenRowPath()->gray(row, width);
}
