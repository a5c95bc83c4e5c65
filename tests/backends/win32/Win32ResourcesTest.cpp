/*
 * Looks up resources in the running executable and compares them with the byte arrays compiled
 * into the same program, then checks the exception raised for a name it lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppResources.h"
#include "backends/win32/Win32Resources.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/Exception.h"
#include "tests/support/ThrowsMessage.h"

namespace {

using win32_backend::Win32Resources;

class EachResource : public testing::TestWithParam<const char*> {};

// This executable carries the program's resource script; the byte arrays are made from the
// same files.
TEST_P(EachResource, ReadsAsTheFileItWasMadeFrom) {
  const auto read = Win32Resources().Find(GetParam());
  const auto file = EmbeddedResources(AppResourceFiles()).Find(GetParam());

  // With both end iterators given, std::equal also compares the lengths, so a truncated or padded
  // resource fails too.
  EXPECT_TRUE(std::equal(read.begin(), read.end(), file.begin(), file.end()));
}

INSTANTIATE_TEST_SUITE_P(Win32ResourcesTest, EachResource, testing::Values("TFORM1", "PICTURE"));

TEST(Win32ResourcesTest, AMissingResourceIsAnExceptionThatNamesIt) {
  EXPECT_THROW_MESSAGE(Win32Resources().Find("TFORM2"), Exception,
                       "The program is incomplete: its resource 'TFORM2' is missing.");
}

}  // namespace
