#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pixels/RowPaths.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"

namespace {

// The first pixel where `shown` is not what `reference` makes of `source`, or nothing.
std::string FirstMismatch(const std::vector<Pixel32>& shown, const PixelGrid& source,
                          TransformReference reference) {
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const Pixel32 expected = reference(source, x, y);
      const Pixel32 pixel = shown[static_cast<std::size_t>(y) * source.width + x];
      if (pixel != expected) {
        std::ostringstream out;
        out << "at " << x << ", " << y << ": 0x" << std::hex << pixel << " where 0x" << expected
            << " belongs";
        return out.str();
      }
    }
  }
  return {};
}

// On every row path this CPU runs, the plain one included, so that a fault in any form of a
// transform's row functions shows, and on the built-in picture's size, and turned.
TEST(TransformsTest, EachButtonsTransformGivesItsReferencesPixelsOnEveryRowPath) {
  std::vector<std::pair<int, int>> sizes = {{kBuiltInPicture.width, kBuiltInPicture.height},
                                            {kBuiltInPicture.height, kBuiltInPicture.width}};
  for (int width : kEdgeSides) {
    for (int height : kEdgeSides)
      sizes.emplace_back(width, height);
  }
  for (const ProgramButton& button : kProgramButtons) {
    for (const RowPath& path : RunnableRowPaths()) {
      const RowPathOverride taking(path);
      for (const auto& [width, height] : sizes) {
        const std::vector<Pixel32> source =
            MixedPixels(static_cast<std::size_t>(width) * height, width);
        auto bitmap = MakeBitmap(width, height, source);
        button.transform(*bitmap);
        ASSERT_EQ(bitmap->GetWidth(), width);
        ASSERT_EQ(bitmap->GetHeight(), height);
        EXPECT_EQ(FirstMismatch(PixelsOf(*bitmap), {source, width, height}, button.reference), "")
            << button.transform_name << " on the " << path.name << " path, " << width << " x "
            << height;
      }
    }
  }
}

}  // namespace
