#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "bench/BenchPictures.h"
#include "desktop/PixelMemory.h"
#include "pixels/RowKernels.h"
#include "pixels/RowPaths.h"
#include "transforms/Transforms.h"

namespace {

// The yardstick: every other time is read as a multiple of copying the 32-bit picture once,
// between two blocks of pixel memory as a write to a shared bitmap copies it. Blocks from
// anywhere else would make it a process's luck: a copy runs half as fast again when its target
// is 16 bytes off its source's alignment (bench/LayoutSweep).
void Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(WidthOf(state)) * HeightOf(state) * 4;
  const PixelMemory from = AllocatePixelMemory(bytes);
  const PixelMemory to = AllocatePixelMemory(bytes);
  std::memset(from.get(), 1, bytes);
  std::memset(to.get(), 2, bytes);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), bytes);
    benchmark::DoNotOptimize(to.get());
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

// --row_path=NAME runs every benchmark on that path of the row functions (plain, sse2, ssse3,
// avx2) in place of the one this CPU takes, so that each form can be set beside the peers.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::optional<RowPathOverride> taking;
  constexpr std::string_view kOption = "--row_path=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with(kOption)) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::string_view name = argument.substr(kOption.size());
    for (const RowPath& path : RunnableRowPaths()) {
      if (path.name == name)
        taking.emplace(path);
    }
    if (!taking) {
      std::fprintf(stderr, "This CPU has no row path named %s.\n", argv[i] + kOption.size());
      return 1;
    }
  }
  argc = kept;
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
