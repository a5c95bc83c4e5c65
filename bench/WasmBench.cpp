// The transforms benchmark for WebAssembly under node, where Google Benchmark does not build
// (Debian ships it compiled for the host only): the same benchmarks at the same sizes, run as
// tools/bench-table.py runs the native one, and printed as Google Benchmark's JSON report of
// every repetition, so that the script makes the same table of per-round ratios from it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backends/web/DevicePicture.h"
#include "bench/PictureContent.h"
#include "pixels/RowKernels.h"
#include "tests/support/ProgramTable.h"
#include "transforms/Transforms.h"

namespace {

using Clock = std::chrono::steady_clock;

// As the native run: 30 rounds, each benchmark's turn in a round at least 0.1 s long.
constexpr int kRounds = 30;
constexpr double kSecondsPerTurn = 0.1;
constexpr int kSizes[][2] = {{kBuiltInPicture.width, kBuiltInPicture.height}, {4096, 4096}};

// Keeps the compiler from dropping work whose result nothing reads.
void Touch(const void* memory) {
  asm volatile("" : : "r"(memory) : "memory");
}

struct Benchmark {
  std::string name;
  std::function<void()> run;
  long iterations = 0;        // in every turn, found once before the rounds
  std::vector<double> times;  // ns per iteration, one per round
};

// Seconds that `iterations` runs take together.
double Time(const std::function<void()>& run, long iterations) {
  const auto start = Clock::now();
  for (long i = 0; i < iterations; ++i)
    run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The iterations that fill a turn, doubled from one as Google Benchmark grows its count; this
// also touches every benchmark's memory before the first round.
long IterationsForATurn(const std::function<void()>& run) {
  long iterations = 1;
  while (Time(run, iterations) < kSecondsPerTurn)
    iterations *= 2;
  return iterations;
}

void Add(std::vector<Benchmark>& all, const std::string& name, int width, int height,
         std::function<void()> run) {
  all.push_back(
      {name + "/" + std::to_string(width) + "/" + std::to_string(height), std::move(run), 0, {}});
}

void AddAll(std::vector<Benchmark>& all, int width, int height) {
  const auto bytes = static_cast<std::size_t>(width) * height * 4;
  auto from = std::make_shared<std::vector<unsigned char>>(bytes, 1);
  auto to = std::make_shared<std::vector<unsigned char>>(bytes, 2);
  Add(all, "Memcpy", width, height, [from, to, bytes] {
    std::memcpy(to->data(), from->data(), bytes);
    Touch(to->data());
  });
  std::shared_ptr<TBitmap> picture = MakePicture(width, height, TPixelFormat::pf32bit);
  const std::pair<const char*, Transform> transforms[] = {{"MirrorLeftRight", MirrorLeftRight},
                                                          {"MirrorTopBottom", MirrorTopBottom},
                                                          {"MirrorDiagonal", MirrorDiagonal},
                                                          {"ConvertToGray", ConvertToGray}};
  for (const auto& [name, transform] : transforms) {
    Add(all, name, width, height, [picture, transform = transform] {
      transform(*picture);
      Touch(picture->GetScanline(0));
    });
  }
  std::shared_ptr<TBitmap> source = MakePicture(width, height, TPixelFormat::pf24bit);
  Add(all, "Expand24To32", width, height, [source, picture, width, height] {
    for (int y = 0; y < height; ++y) {
      Expand24To32Row(static_cast<const std::byte*>(source->GetScanline(y)),
                      static_cast<std::byte*>(picture->GetScanline(y)), width);
    }
    Touch(picture->GetScanline(0));
  });
  // The conversion for the canvas.
  auto rgba = std::make_shared<std::vector<Pixel32>>(static_cast<std::size_t>(width) * height);
  Add(all, "ToRgba", width, height, [picture, rgba, width, height] {
    for (int y = 0; y < height; ++y) {
      ToRgbaRow(static_cast<const Pixel32*>(picture->GetScanline(y)),
                rgba->data() + static_cast<std::size_t>(y) * width, width);
    }
    Touch(rgba->data());
  });
  auto images = std::make_shared<std::pair<TImage, TImage>>(nullptr, nullptr);
  images->first.SetWidth(width);
  images->first.SetHeight(height);
  images->first.GetPicture().GetBitmap().Assign(*source);
  // Clicks after a first one, untimed, as in the native benchmark: memory touched before.
  ApplyTransform(images->first, images->second, ConvertToGray);
  Add(all, "ApplyTransform", width, height, [images] {
    ApplyTransform(images->first, images->second, ConvertToGray);
    Touch(images->second.GetPicture().GetBitmap().GetScanline(0));
  });
  // What the page does with a click's result at ratio 2: the picture at device resolution.
  auto shown = std::make_shared<web_backend::DevicePicture>();
  Add(all, "DevicePictureAt2", width, height, [picture, shown, width, height] {
    web_backend::DrawDevicePicture(*picture, 2.0, 2 * width, 2 * height, *shown);
    Touch(shown->pixels.data());
  });
}

// One entry per benchmark and round, as Google Benchmark reports each repetition.
void PrintReport(const std::vector<Benchmark>& all) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%FT%T%z", std::localtime(&now));
  std::printf(
      "{\n  \"context\": {\"date\": \"%s\", \"executable\": \"wasm_bench (node)\", "
      "\"library_build_type\": \"release\"},\n  \"benchmarks\": [\n",
      date);
  const char* separator = "";
  for (const Benchmark& benchmark : all) {
    for (std::size_t round = 0; round < benchmark.times.size(); ++round) {
      std::printf(
          "%s    {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", "
          "\"repetitions\": %d, \"repetition_index\": %zu, \"iterations\": %ld, "
          "\"real_time\": %.1f, \"cpu_time\": %.1f, \"time_unit\": \"ns\"}",
          separator, benchmark.name.c_str(), benchmark.name.c_str(), kRounds, round,
          benchmark.iterations, benchmark.times[round], benchmark.times[round]);
      separator = ",\n";
    }
  }
  std::printf("\n  ]\n}\n");
}

}  // namespace

// An argument keeps only the benchmarks whose names contain it, and Memcpy.
int main(int argc, char** argv) {
  std::vector<Benchmark> all;
  for (const auto& [width, height] : kSizes)
    AddAll(all, width, height);
  if (argc > 1) {
    const std::string filter = argv[1];
    std::erase_if(all, [&filter](const Benchmark& benchmark) {
      return benchmark.name.find(filter) == std::string::npos &&
             benchmark.name.rfind("Memcpy", 0) != 0;
    });
  }
  for (Benchmark& benchmark : all)
    benchmark.iterations = IterationsForATurn(benchmark.run);
  // Every round gives each benchmark, Memcpy too, one turn, in an order of its own, so that a
  // slow spell of the machine falls on a whole round and its ratios to Memcpy hold still.
  std::vector<Benchmark*> order;
  for (Benchmark& benchmark : all)
    order.push_back(&benchmark);
  std::mt19937 shuffler(42);
  for (int round = 0; round < kRounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (Benchmark* benchmark : order) {
      const double seconds = Time(benchmark->run, benchmark->iterations);
      benchmark->times.push_back(seconds * 1e9 / static_cast<double>(benchmark->iterations));
    }
  }
  PrintReport(all);
}
