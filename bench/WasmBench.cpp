// The transforms benchmark for WebAssembly under node, where Google Benchmark does not build
// (Debian ships it compiled for the host only): the same benchmarks at the same sizes, each the
// median of interleaved repetitions, printed as Google Benchmark's JSON report so that
// tools/bench-table.py reads it as it reads the native one.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backends/web/DevicePicture.h"
#include "pixels/RowKernels.h"
#include "transforms/Transforms.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 10;
constexpr double kMinimumSeconds = 0.05;
constexpr int kSizes[][2] = {{336, 391}, {4096, 4096}};

// The same content as the native benchmark's pictures.
void FillRow(unsigned char* row, std::ptrdiff_t bytes, int y) {
  for (std::ptrdiff_t i = 0; i < bytes; ++i)
    row[i] = static_cast<unsigned char>(y * 31 + i * 7);
}

std::unique_ptr<TBitmap> MakePicture(int width, int height, TPixelFormat format) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  for (int y = 0; y < height; ++y)
    FillRow(static_cast<unsigned char*>(bitmap->GetScanline(y)), bitmap->GetStride(), y);
  return bitmap;
}

// Keeps the compiler from dropping work whose result nothing reads.
void Touch(const void* memory) {
  asm volatile("" : : "r"(memory) : "memory");
}

struct Benchmark {
  std::string name;
  std::function<void()> run;
  std::vector<double> times;  // ns per iteration, one per repetition
};

// One repetition: as many iterations as take kMinimumSeconds, timed as a whole.
double TimeOnce(const std::function<void()>& run) {
  run();
  long iterations = 1;
  for (;;) {
    const auto start = Clock::now();
    for (long i = 0; i < iterations; ++i)
      run();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds >= kMinimumSeconds)
      return seconds * 1e9 / static_cast<double>(iterations);
    iterations *= 2;
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Add(std::vector<Benchmark>& all, const std::string& name, int width, int height,
         std::function<void()> run) {
  all.push_back(
      {name + "/" + std::to_string(width) + "/" + std::to_string(height), std::move(run), {}});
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

void PrintReport(const std::vector<Benchmark>& all) {
  std::printf(
      "{\n  \"context\": {\"executable\": \"wasm_bench (node)\", \"library_build_type\": "
      "\"release\"},\n  \"benchmarks\": [\n");
  for (std::size_t i = 0; i < all.size(); ++i) {
    const double median = Median(all[i].times);
    std::printf(
        "    {\"name\": \"%s_median\", \"run_name\": \"%s\", \"run_type\": \"aggregate\", "
        "\"aggregate_name\": \"median\", \"repetitions\": %d, \"real_time\": %.1f, "
        "\"cpu_time\": %.1f, \"time_unit\": \"ns\"}%s\n",
        all[i].name.c_str(), all[i].name.c_str(), kRepetitions, median, median,
        i + 1 < all.size() ? "," : "");
  }
  std::printf("  ]\n}\n");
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
  // Repetitions take turns in a random order, so that a slow spell of the machine falls on all
  // benchmarks alike.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < all.size(); ++i)
    order.insert(order.end(), kRepetitions, i);
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  for (const std::size_t index : order)
    all[index].times.push_back(TimeOnce(all[index].run));
  PrintReport(all);
}
