#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchPictures.h"
#include "pixels/RowKernels.h"
#include "transforms/Transforms.h"

namespace {

// The yardstick: every other time is read as a multiple of copying the 32-bit picture once.
void Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(WidthOf(state)) * HeightOf(state) * 4;
  std::vector<unsigned char> from(bytes, 1);
  std::vector<unsigned char> to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

template <Transform transform>
void RunTransform(benchmark::State& state) {
  auto picture = MakePicture(WidthOf(state), HeightOf(state), TPixelFormat::pf32bit);
  for (auto _ : state) {
    transform(*picture);
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

// The row conversion that every click makes, over buffers made once.
void Expand24To32(benchmark::State& state) {
  const int width = WidthOf(state);
  const int height = HeightOf(state);
  auto source = MakePicture(width, height, TPixelFormat::pf24bit);
  auto target = MakePicture(width, height, TPixelFormat::pf32bit);
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) {
      Expand24To32Row(static_cast<const std::byte*>(source->GetScanline(y)),
                      static_cast<std::byte*>(target->GetScanline(y)), width);
    }
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

// A whole click on "Gray" at the size of the click before, as a person clicks: the working
// copy shares the picture, is converted into memory of its own and transformed, and the result
// area takes its pixels. The first click is not timed: like every other benchmark here, this
// one measures memory that has been touched before, not the system's first handing out of it.
void ApplyTransformGray(benchmark::State& state) {
  const int width = WidthOf(state);
  const int height = HeightOf(state);
  TImage source(nullptr);
  TImage result(nullptr);
  source.SetWidth(width);
  source.SetHeight(height);
  source.GetPicture().GetBitmap().Assign(*MakePicture(width, height, TPixelFormat::pf24bit));
  ApplyTransform(source, result, ConvertToGray);
  for (auto _ : state) {
    ApplyTransform(source, result, ConvertToGray);
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

}  // namespace

BENCHMARK(Memcpy)->Apply(PictureSizes);
BENCHMARK(RunTransform<MirrorLeftRight>)->Name("MirrorLeftRight")->Apply(PictureSizes);
BENCHMARK(RunTransform<MirrorTopBottom>)->Name("MirrorTopBottom")->Apply(PictureSizes);
BENCHMARK(RunTransform<MirrorDiagonal>)->Name("MirrorDiagonal")->Apply(PictureSizes);
BENCHMARK(RunTransform<ConvertToGray>)->Name("ConvertToGray")->Apply(PictureSizes);
BENCHMARK(Expand24To32)->Apply(PictureSizes);
BENCHMARK(ApplyTransformGray)->Name("ApplyTransform")->Apply(PictureSizes);

BENCHMARK_MAIN();
