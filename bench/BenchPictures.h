#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/PictureContent.h"
#include "tests/support/ProgramTable.h"

// What every benchmark here shares, ours and other libraries' alike, so that their times
// compare: the sizes, the content and the bytes counted.

// The program's picture, and a large photo that no cache holds.
inline void PictureSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({kBuiltInPicture.width, kBuiltInPicture.height})->Args({4096, 4096});
}

inline int WidthOf(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}
inline int HeightOf(const benchmark::State& state) {
  return static_cast<int>(state.range(1));
}

// Throughput in bytes of the 32-bit picture, whatever the benchmark reads or writes.
inline void CountPictureBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
