#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

// What every benchmark here shares, ours and other libraries' alike, so that their times
// compare: the sizes, the content and the bytes counted.

// The program's picture area, and a large photo that no cache holds.
inline void PictureSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({336, 391})->Args({4096, 4096});
}

inline int WidthOf(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}
inline int HeightOf(const benchmark::State& state) {
  return static_cast<int>(state.range(1));
}

// Row `y` of a picture with some content, so that no transform meets only zeros.
inline void FillRow(unsigned char* row, std::ptrdiff_t bytes, int y) {
  for (std::ptrdiff_t i = 0; i < bytes; ++i)
    row[i] = static_cast<unsigned char>(y * 31 + i * 7);
}

// Throughput in bytes of the 32-bit picture, whatever the benchmark reads or writes.
inline void CountPictureBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
