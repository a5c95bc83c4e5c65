// What makes one process's kernels slower than another's on the same processor: each group below
// varies one thing that is fixed when a process starts (where its buffers lie, to a cache line,
// to a page and to each other, which pages it got) or that a picture brings (its width and
// height), and keeps the rest as the program has it. tools/bench-table.py --sweep reads each
// group's times per byte as ratios to the group's first case, round by round, and says which
// groups show an effect.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "pixels/RowKernels.h"
#include "pixels/RowPaths.h"
#include "tests/support/ProgramTable.h"

namespace {

constexpr std::size_t kPage = 4096;
constexpr int kWidth = kBuiltInPicture.width;
constexpr int kHeight = kBuiltInPicture.height;

struct PageAlignedDelete {
  void operator()(std::byte* block) const { ::operator delete (block, std::align_val_t{kPage}); }
};
using Block = std::unique_ptr<std::byte, PageAlignedDelete>;

// A block of at least `bytes` and a page more, starting on a page, touched once; the same
// `slot` gives the same block in every round, so that it keeps the physical pages it got.
std::byte* BlockFor(int slot, std::size_t bytes) {
  static std::map<std::pair<int, std::size_t>, Block> blocks;
  Block& block = blocks[{slot, bytes}];
  if (!block) {
    block.reset(static_cast<std::byte*>(::operator new (bytes + kPage, std::align_val_t{kPage})));
    std::memset(block.get(), 0x5A, bytes + kPage);
  }
  return block.get();
}

void CountBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

void MirrorRows(std::byte* at, int width, int height) {
  auto* pixels = reinterpret_cast<Pixel32*>(at);
  for (int y = 0; y < height; ++y)
    ReverseRow(pixels + static_cast<std::ptrdiff_t>(y) * width, width);
}

// The left-right mirror of a 32-bit picture `offset` bytes after a page in block `slot`.
void Mirror(benchmark::State& state, int slot, std::size_t offset, int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::byte* at = BlockFor(slot, bytes) + offset;
  for (auto _ : state) {
    MirrorRows(at, width, height);
    benchmark::ClobberMemory();
  }
  CountBytes(state, bytes);
}

// Where the picture starts, in bytes after a cache line: the vector forms align one end of each
// row themselves, and whether the other end falls on a boundary too depends on this.
void RowStart(benchmark::State& state) {
  Mirror(state, 0, static_cast<std::size_t>(state.range(0)), kWidth, kHeight);
}

// Where the picture starts in its page, in whole cache lines.
void PagePosition(benchmark::State& state) {
  Mirror(state, 0, static_cast<std::size_t>(state.range(0)), kWidth, kHeight);
}

// The same picture in blocks of their own: each block has other physical pages, which decide
// how the picture spreads over the sets of the physically indexed caches.
void FreshPages(benchmark::State& state) {
  Mirror(state, 1 + static_cast<int>(state.range(0)), 0, kWidth, kHeight);
}

// Widths about the program's own: the tails that are no whole vector and where the two ends of
// a row meet.
void RowWidth(benchmark::State& state) {
  Mirror(state, 0, 0, static_cast<int>(state.range(0)), kHeight);
}

// Heights at the program's width, from a picture half the size of the program's to one five
// times that: where the picture stops fitting the second-level cache.
void PictureHeight(benchmark::State& state) {
  Mirror(state, 0, 0, kWidth, static_cast<int>(state.range(0)));
}

// The program's picture on each path of the row functions this CPU has, the plain one first:
// what the vectors' width is worth, and what the reversal's shuffle across 128-bit lanes costs
// the AVX2 form (vpermd) beside SSE2's shuffle within one (pshufd).
void PathTaken(benchmark::State& state) {
  const RowPathOverride taking(RunnableRowPaths()[static_cast<std::size_t>(state.range(0))]);
  state.SetLabel(RunnableRowPaths()[static_cast<std::size_t>(state.range(0))].name);
  Mirror(state, 0, 0, kWidth, kHeight);
}

// A copy of the 32-bit picture with the target `range(0)` bytes after the source, modulo a
// page: loads that seem to hit the stores just made (4 KiB aliasing), and a target that is
// misaligned to its source.
void CopyDistance(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kWidth} * kHeight * 4;
  const std::byte* from = BlockFor(0, bytes);
  std::byte* to = BlockFor(1, bytes) + state.range(0);
  for (auto _ : state) {
    std::memcpy(to, from, bytes);
    benchmark::ClobberMemory();
  }
  CountBytes(state, bytes);
}

// The conversion that every click makes, from the 24-bit picture into the working copy, at the
// same distances.
void ExpandDistance(benchmark::State& state) {
  const std::byte* from = BlockFor(0, std::size_t{kWidth} * kHeight * 4);
  std::byte* to = BlockFor(1, std::size_t{kWidth} * kHeight * 4) + state.range(0);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      Expand24To32Row(from + y * kWidth * 3, to + y * kWidth * 4, kWidth);
    benchmark::ClobberMemory();
  }
  CountBytes(state, std::size_t{kWidth} * kHeight * 4);
}

}  // namespace

BENCHMARK(RowStart)->Arg(0)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(48);
BENCHMARK(PagePosition)->Arg(0)->Arg(1024)->Arg(2048)->Arg(3072)->Arg(4032);
BENCHMARK(FreshPages)->DenseRange(0, 7);
BENCHMARK(RowWidth)
    ->Arg(kWidth)
    ->Arg(kWidth + 1)
    ->Arg(kWidth + 2)
    ->Arg(kWidth + 4)
    ->Arg(kWidth + 8)
    ->Arg(kWidth + 16);
BENCHMARK(PictureHeight)
    ->Arg(kHeight)
    ->Arg(kHeight / 2)
    ->Arg(kHeight * 3 / 4)
    ->Arg(kHeight * 3 / 2)
    ->Arg(kHeight * 2)
    ->Arg(kHeight * 5);
BENCHMARK(PathTaken)->DenseRange(0, static_cast<int>(RunnableRowPaths().size()) - 1);
BENCHMARK(CopyDistance)->Arg(0)->Arg(16)->Arg(64)->Arg(1024)->Arg(4032)->Arg(4080);
BENCHMARK(ExpandDistance)->Arg(0)->Arg(16)->Arg(64)->Arg(1024)->Arg(4032)->Arg(4080);

BENCHMARK_MAIN();
