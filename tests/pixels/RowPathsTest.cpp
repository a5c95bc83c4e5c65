#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pixels/RowKernels.h"
#include "pixels/RowPaths.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"

namespace {

// How a row function is reached: through a path's own table, or through the entry point the
// transforms and the bitmap call while the path is taken.
enum class Reach { kPathTable, kEntryPoint };

// The bytes of `values`, for comparing what row functions of every kind write.
template <class Value>
std::vector<std::byte> BytesOf(const std::vector<Value>& values) {
  std::vector<std::byte> bytes(values.size() * sizeof(Value));
  if (!bytes.empty())
    std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

template <class Value>
std::vector<Value> Mixed(std::size_t count, std::uint32_t seed) {
  std::vector<Value> values(count);
  const std::vector<std::byte> bytes = MixedBytes(count * sizeof(Value), seed);
  if (!bytes.empty())
    std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

// What one row function writes for `width` pixels of mixed data. Each row is its own allocation,
// ending where the row ends, so that under AddressSanitizer a form that reads or writes one byte
// too far fails. The allocation holds `lead` pixels more before the row, so that rows start at
// every alignment a vector form cares about; a form that writes before its row changes them.
using RowRun = std::vector<std::byte> (*)(const RowPath& path, int width, int lead, Reach reach);

template <auto kMember, auto kEntryPoint>
auto FunctionOf(const RowPath& path, Reach reach) {
  return reach == Reach::kEntryPoint ? kEntryPoint : path.*kMember;
}

// GCC stops the build when a path leaves a row function out, emscripten's clang does not: such a
// path would crash the test at its first call instead of failing it with its name.
template <auto kMember>
bool Sets(const RowPath& path) {
  if (path.*kMember != nullptr)
    return true;
  ADD_FAILURE() << path.name << " leaves a row function unset";
  return false;
}

// A row rewritten in place.
template <auto kMember, auto kEntryPoint>
std::vector<std::byte> InPlace(const RowPath& path, int width, int lead, Reach reach) {
  if (!Sets<kMember>(path))
    return {};
  std::vector<Pixel32> row = MixedPixels(lead + width, width);
  const RowPathOverride taking(path);
  FunctionOf<kMember, kEntryPoint>(path, reach)(row.data() + lead, width);
  return BytesOf(row);
}

// Two distinct rows rewritten together.
template <auto kMember, auto kEntryPoint>
std::vector<std::byte> TwoRows(const RowPath& path, int width, int lead, Reach reach) {
  if (!Sets<kMember>(path))
    return {};
  std::vector<Pixel32> upper = MixedPixels(lead + width, width);
  std::vector<Pixel32> lower = MixedPixels(width, width + 1000);
  const RowPathOverride taking(path);
  FunctionOf<kMember, kEntryPoint>(path, reach)(upper.data() + lead, lower.data(), width);
  std::vector<std::byte> bytes = BytesOf(upper);
  const std::vector<std::byte> lower_bytes = BytesOf(lower);
  bytes.insert(bytes.end(), lower_bytes.begin(), lower_bytes.end());
  return bytes;
}

// A row converted into another one, which starts out holding mixed data too, so that a value
// left unwritten shows; the units are each row's elements per pixel.
template <class Source, class Target>
std::vector<std::byte> Convert(void (*convert)(const Source*, Target*, int), const RowPath& path,
                               int width, int lead, int source_units, int target_units) {
  const auto count = static_cast<std::size_t>(width);
  const auto before = static_cast<std::size_t>(target_units * lead);
  const std::vector<Source> source = Mixed<Source>(source_units * count, width);
  std::vector<Target> target = Mixed<Target>(before + target_units * count, width + 1);
  const RowPathOverride taking(path);
  convert(source.data(), target.data() + before, width);
  return BytesOf(target);
}

template <auto kMember, auto kEntryPoint, int kSourceUnits, int kTargetUnits>
std::vector<std::byte> Converting(const RowPath& path, int width, int lead, Reach reach) {
  if (!Sets<kMember>(path))
    return {};
  return Convert(FunctionOf<kMember, kEntryPoint>(path, reach), path, width, lead, kSourceUnits,
                 kTargetUnits);
}

struct RowFunction {
  const char* name;
  RowRun run;
};

// Every row function of a path, one line each, with its entry point.
constexpr RowFunction kRowFunctions[] = {
    {"reverse", InPlace<&RowPath::reverse, ReverseRow>},
    {"swap", TwoRows<&RowPath::swap, SwapRows>},
    {"swap_reversed", TwoRows<&RowPath::swap_reversed, SwapRowsReversed>},
    {"gray", InPlace<&RowPath::gray, GrayRow>},
    {"expand_24_to_32", Converting<&RowPath::expand_24_to_32, Expand24To32Row, 3, 4>},
    {"to_rgba", Converting<&RowPath::to_rgba, ToRgbaRow, 1, 1>},
};

// A row function with no line above would go untested in every path but the one this CPU takes.
static_assert(sizeof(RowPath) ==
                  sizeof(RowPath::name) + std::size(kRowFunctions) * sizeof(RowPath::reverse),
              "every row function of RowPath needs its line in kRowFunctions");

std::vector<int> Widths() {
  std::vector<int> widths(std::begin(kEdgeSides), std::end(kEdgeSides));
  // 1100: rows wide enough that a form fetches the next row ahead.
  widths.insert(widths.end(), {40, 41, 42, 43, 44, 45, 46, 47, 63, 64, 65, kBuiltInPicture.width,
                               kBuiltInPicture.height, 1100});
  return widths;
}

// The plain path is the reference of the others; what holds the plain path itself to the
// transforms' own references is TransformsTest.
TEST(RowPathsTest, EveryRowFunctionOfEveryPathWritesThePlainBytesAndStaysInItsRows) {
  const RowPath& plain = RunnableRowPaths().front();
  for (const RowFunction& function : kRowFunctions) {
    for (const RowPath& path : RunnableRowPaths()) {
      for (int width : Widths()) {
        // Eight leads give every start within 32 bytes that the allocator's 16 allow.
        for (int lead = 0; lead < 8; ++lead) {
          const std::vector<std::byte> expected =
              function.run(plain, width, lead, Reach::kPathTable);
          EXPECT_EQ(function.run(path, width, lead, Reach::kPathTable), expected)
              << path.name << " " << function.name << " on " << width << " pixels after " << lead;
          EXPECT_EQ(function.run(path, width, lead, Reach::kEntryPoint), expected)
              << path.name << " " << function.name << " on " << width << " pixels after " << lead
              << ", through its entry point";
        }
      }
    }
  }
}

TEST(RowPathsTest, ThePlainPathComesFirstAndNamesTellThePathsApart) {
  std::set<std::string> names;
  for (const RowPath& path : RunnableRowPaths())
    EXPECT_TRUE(names.insert(path.name).second) << path.name;
  EXPECT_STREQ(RunnableRowPaths().front().name, "plain");
}

// The canvas takes red, green, blue and an opaque alpha in memory order, whatever the fourth
// byte held. Every path is held to the plain form above; this holds the plain form itself.
TEST(RowPathsTest, ThePlainRgbaFormOrdersTheBytesForACanvas) {
  const RowPath& plain = RunnableRowPaths().front();
  for (int width : Widths()) {
    const std::vector<Pixel32> source = MixedPixels(width, 1);
    std::vector<std::byte> expected;
    for (const Pixel32 pixel : source) {
      for (const std::uint8_t byte :
           {RedOf(pixel), GreenOf(pixel), BlueOf(pixel), std::uint8_t{0xFF}})
        expected.push_back(std::byte{byte});
    }
    std::vector<Pixel32> written = MixedPixels(width, 2);
    plain.to_rgba(source.data(), written.data(), width);
    EXPECT_EQ(BytesOf(written), expected) << width << " pixels";
  }
}

}  // namespace
