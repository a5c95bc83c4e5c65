#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/PixelRows.h"
#include "transforms/Transforms.h"

namespace {

// A 32-bit picture with some content, so that no transform meets only zeros.
std::unique_ptr<TBitmap> MakePicture(int width, int height, TPixelFormat format) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<unsigned char*>(bitmap->GetScanline(y));
    for (std::ptrdiff_t i = 0; i < bitmap->GetStride(); ++i)
      row[i] = static_cast<unsigned char>(y * 31 + i * 7);
  }
  return bitmap;
}

void SetBytes(benchmark::State& state, std::int64_t bytes_per_iteration) {
  state.SetBytesProcessed(state.iterations() * bytes_per_iteration);
}

std::int64_t Bytes32(const benchmark::State& state) {
  return state.range(0) * state.range(1) * 4;
}

void Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(Bytes32(state));
  std::vector<unsigned char> from(bytes, 1);
  std::vector<unsigned char> to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, Bytes32(state));
}

template <Transform transform>
void RunTransform(benchmark::State& state) {
  auto picture = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             TPixelFormat::pf32bit);
  for (auto _ : state) {
    transform(*picture);
    benchmark::ClobberMemory();
  }
  SetBytes(state, Bytes32(state));
}

// The row conversion that every click makes, over buffers made once.
void Expand24To32(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto source = MakePicture(width, height, TPixelFormat::pf24bit);
  auto target = MakePicture(width, height, TPixelFormat::pf32bit);
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) {
      Expand24To32Row(static_cast<const std::byte*>(source->GetScanline(y)),
                      static_cast<std::byte*>(target->GetScanline(y)), width);
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state, Bytes32(state));
}

// A whole click on "Gray": copy, conversion, transform and hand-over to the result area.
void ApplyTransformGray(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  TImage source(nullptr);
  TImage result(nullptr);
  source.SetWidth(width);
  source.SetHeight(height);
  source.GetPicture().GetBitmap().Assign(*MakePicture(width, height, TPixelFormat::pf24bit));
  for (auto _ : state) {
    ApplyTransform(source, result, ConvertToGray);
    benchmark::ClobberMemory();
  }
  SetBytes(state, Bytes32(state));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({336, 391})->Args({4096, 4096});
}

}  // namespace

BENCHMARK(Memcpy)->Apply(Sizes);
BENCHMARK(RunTransform<MirrorLeftRight>)->Name("MirrorLeftRight")->Apply(Sizes);
BENCHMARK(RunTransform<MirrorTopBottom>)->Name("MirrorTopBottom")->Apply(Sizes);
BENCHMARK(RunTransform<MirrorDiagonal>)->Name("MirrorDiagonal")->Apply(Sizes);
BENCHMARK(RunTransform<ConvertToGray>)->Name("ConvertToGray")->Apply(Sizes);
BENCHMARK(Expand24To32)->Apply(Sizes);
BENCHMARK(ApplyTransformGray)->Name("ApplyTransform")->Apply(Sizes);

BENCHMARK_MAIN();
