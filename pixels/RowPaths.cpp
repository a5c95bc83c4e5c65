#include "pixels/RowPaths.h"

#include <utility>
#include <vector>

#include "pixels/CpuFeatures.h"
#include "pixels/PlainRows.h"
#include "pixels/RowKernels.h"
#include "pixels/RowKernelsWasm.h"
#include "pixels/RowKernelsX86.h"

namespace {

// One table per level of CPU holding every row function, so that a path is picked, and taken
// over by a test, whole.
constexpr RowPath kPlainRowPath{
    .name = "plain",
    .reverse = ReverseRowPlain,
    .swap = SwapRowsPlain,
    .swap_reversed = SwapRowsReversedPlain,
    .gray = GrayRowPlain,
    .expand_24_to_32 = Expand24To32RowPlain,
    .to_rgba = ToRgbaRowPlain,
};

#ifdef __SSE2__
constexpr RowPath kSse2RowPath{
    .name = "sse2",
    .reverse = ReverseRowSse2,
    .swap = SwapRowsSse2,
    .swap_reversed = SwapRowsReversedSse2,
    .gray = GrayRowSse2,
    .expand_24_to_32 = Expand24To32RowSse2,
    .to_rgba = ToRgbaRowPlain,
};
// Only a browser hands pixels to a canvas, so the x86 paths keep the plain conversion to RGBA.
// The mirrors gain nothing from SSSE3 and keep their SSE2 form.
constexpr RowPath kSsse3RowPath{
    .name = "ssse3",
    .reverse = ReverseRowSse2,
    .swap = SwapRowsSse2,
    .swap_reversed = SwapRowsReversedSse2,
    .gray = GrayRowSsse3,
    .expand_24_to_32 = Expand24To32RowSsse3,
    .to_rgba = ToRgbaRowPlain,
};
constexpr RowPath kAvx2RowPath{
    .name = "avx2",
    .reverse = ReverseRowAvx2,
    .swap = SwapRowsAvx2,
    .swap_reversed = SwapRowsReversedAvx2,
    .gray = GrayRowAvx2,
    .expand_24_to_32 = Expand24To32RowAvx2,
    .to_rgba = ToRgbaRowPlain,
};
#endif

#ifdef __wasm_simd128__
// Clang vectorises the plain swap and conversion to RGBA for WebAssembly SIMD by itself.
constexpr RowPath kWasmSimdRowPath{
    .name = "wasm-simd128",
    .reverse = ReverseRowWasmSimd,
    .swap = SwapRowsPlain,
    .swap_reversed = SwapRowsReversedWasmSimd,
    .gray = GrayRowWasmSimd,
    .expand_24_to_32 = Expand24To32RowWasmSimd,
    .to_rgba = ToRgbaRowPlain,
};
#endif

// Picked once: a picture's rows, and every later picture's, all take the same path. Like the
// windowing systems it runs on, the program is single-threaded.
const RowPath*& ChosenRowPath() {
  static const RowPath* chosen = &RunnableRowPaths().back();
  return chosen;
}

}  // namespace

std::span<const RowPath> RunnableRowPaths() {
  static const std::vector<RowPath> paths = [] {
    std::vector<RowPath> runnable{kPlainRowPath};
#ifdef __SSE2__
    runnable.push_back(kSse2RowPath);
    if (ThisCpu().ssse3)
      runnable.push_back(kSsse3RowPath);
    if (ThisCpu().avx2)
      runnable.push_back(kAvx2RowPath);
#endif
#ifdef __wasm_simd128__
    runnable.push_back(kWasmSimdRowPath);
#endif
    return runnable;
  }();
  return paths;
}

RowPathOverride::RowPathOverride(const RowPath& path)
    : replaced_(std::exchange(ChosenRowPath(), &path)) {}

RowPathOverride::~RowPathOverride() {
  ChosenRowPath() = replaced_;
}

void ReverseRow(Pixel32* row, int width) noexcept {
  ChosenRowPath()->reverse(row, width);
}

void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept {
  ChosenRowPath()->swap(upper, lower, width);
}

void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept {
  ChosenRowPath()->swap_reversed(upper, lower, width);
}

void GrayRow(Pixel32* row, int width) noexcept {
  ChosenRowPath()->gray(row, width);
}

void Expand24To32Row(const std::byte* source, std::byte* target, int count) noexcept {
  ChosenRowPath()->expand_24_to_32(source, target, count);
}

void ToRgbaRow(const Pixel32* __restrict source, Pixel32* __restrict target, int count) noexcept {
  ChosenRowPath()->to_rgba(source, target, count);
}
