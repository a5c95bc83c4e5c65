#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pixels/RowKernels.h"
#include "pixels/RowPaths.h"
#include "tests/support/Pictures.h"
#include "transforms/Transforms.h"

namespace {

// Hashed words: neighbouring bytes differ and all 256 values turn up in every byte of a pixel,
// so that a pixel moved to the wrong place, a byte taken from the wrong pixel or a changed
// fourth byte shows.
std::uint32_t MixedWord(std::uint32_t n) {
  n = (n ^ (n >> 16)) * 0x45D9F3Bu;
  n = (n ^ (n >> 16)) * 0x45D9F3Bu;
  return n ^ (n >> 16);
}

std::vector<Pixel32> MixedPixels(int width, int height) {
  std::vector<Pixel32> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = MixedWord(static_cast<std::uint32_t>(i + width));
  return pixels;
}

std::vector<std::byte> MixedBytes(std::size_t count, std::uint32_t seed) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::byte>(MixedWord(static_cast<std::uint32_t>(i) + seed));
  return bytes;
}

// Narrow and wide, odd and even, on both sides of 4- and 8-pixel vectors, and the sizes of the
// program's picture areas; odd heights give the half turn its middle row.
constexpr int kSides[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33};
constexpr int kAreaSides[][2] = {{336, 391}, {391, 336}};

struct NamedTransform {
  const char* name;
  Transform transform;
};
constexpr NamedTransform kTransforms[] = {{"MirrorLeftRight", MirrorLeftRight},
                                          {"MirrorTopBottom", MirrorTopBottom},
                                          {"MirrorDiagonal", MirrorDiagonal},
                                          {"ConvertToGray", ConvertToGray}};

std::vector<Pixel32> Transformed(const RowPath& path, Transform transform, int width, int height) {
  RowPathOverride taking(path);
  auto bitmap = MakeBitmap(width, height, MixedPixels(width, height));
  transform(*bitmap);
  return PixelsOf(*bitmap);
}

void ExpectSameAsPlain(const RowPath& path, int width, int height) {
  const RowPath& plain = RunnableRowPaths().front();
  for (const NamedTransform& t : kTransforms) {
    ASSERT_EQ(Transformed(path, t.transform, width, height),
              Transformed(plain, t.transform, width, height))
        << path.name << " " << t.name << " on " << width << " x " << height;
  }
}

TEST(RowPathsTest, EveryPathTransformsPicturesExactlyAsThePlainOne) {
  for (const RowPath& path : RunnableRowPaths()) {
    for (int width : kSides) {
      for (int height : kSides)
        ExpectSameAsPlain(path, width, height);
    }
    for (const auto& [width, height] : kAreaSides)
      ExpectSameAsPlain(path, width, height);
  }
}

TEST(RowPathsTest, ThePlainPathComesFirstAndNamesTellThePathsApart) {
  std::set<std::string> names;
  for (const RowPath& path : RunnableRowPaths())
    EXPECT_TRUE(names.insert(path.name).second) << path.name;
  EXPECT_STREQ(RunnableRowPaths().front().name, "plain");
}

// Source and target are exactly as long as the row, so that under AddressSanitizer a path
// reading or writing one byte too far fails. The rows go through the real entry point, as the
// bitmap calls it.
TEST(RowPathsTest, EveryExpansionPathWritesThePlainBytesAndStaysInTheRow) {
  const RowPath& plain = RunnableRowPaths().front();
  std::vector<int> widths(std::begin(kSides), std::end(kSides));
  widths.insert(widths.end(), {40, 41, 42, 43, 44, 45, 46, 47, 336, 391});
  for (const RowPath& path : RunnableRowPaths()) {
    RowPathOverride taking(path);
    for (int width : widths) {
      const auto count = static_cast<std::size_t>(width);
      const std::vector<std::byte> source = MixedBytes(3 * count, width);
      std::vector<std::byte> expected(4 * count);
      std::vector<std::byte> written = MixedBytes(4 * count, width + 1);
      plain.expand_24_to_32(source.data(), expected.data(), width);
      Expand24To32Row(source.data(), written.data(), width);
      EXPECT_EQ(written, expected) << path.name << " on " << width << " pixels";
    }
  }
}

// The canvas takes red, green, blue and an opaque alpha in memory order, whatever the fourth
// byte held; the rows are exactly as long as the count, as in the expansion test.
TEST(RowPathsTest, EveryRgbaPathOrdersTheBytesForACanvasAndStaysInTheRow) {
  std::vector<int> widths(std::begin(kSides), std::end(kSides));
  widths.insert(widths.end(), {5, 6, 336, 337});
  for (const RowPath& path : RunnableRowPaths()) {
    RowPathOverride taking(path);
    for (int width : widths) {
      const std::vector<Pixel32> source = MixedPixels(width, 1);
      std::vector<std::uint8_t> expected;
      for (const Pixel32 pixel : source)
        expected.insert(expected.end(), {RedOf(pixel), GreenOf(pixel), BlueOf(pixel), 0xFF});
      std::vector<Pixel32> written = MixedPixels(width, 2);
      written.resize(source.size());
      ToRgbaRow(source.data(), written.data(), width);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
      EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4 * source.size()), expected)
          << path.name << " on " << width << " pixels";
    }
  }
}

}  // namespace
