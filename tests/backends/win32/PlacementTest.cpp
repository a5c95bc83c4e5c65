#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/backends/win32/Scaling.h"
#include "tests/support/ProgramTable.h"

// Where the window opens on the screen that this process runs on: where the layer's rule puts
// the stored window, scaled to the DPI, on the work area of its monitor. CTest runs it on Wine's
// own screen and in the Wine virtual desktops that its list of screens names, telling the screen
// and the DPI in MIRROR_GRAY_SCREEN and MIRROR_GRAY_DPI.

namespace {

using win32_test::PlacedAt;
using win32_test::ProgramWindow;
using win32_test::Scaled;
using win32_test::StoredClientSize;
using win32_test::SystemDpi;
using win32_test::WorkAreaOf;

std::string Environment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : otherwise;
}

TEST(PlacementTest, TheWindowOpensWholeOnTheWorkAreaWhereStoredIfItFitsThere) {
  const std::string screen = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN));
  const int dpi = SystemDpi();
  // Wine's own screen is the one that tools/wine-env.sh starts.
  ASSERT_EQ(screen, Environment("MIRROR_GRAY_SCREEN", "2560x1440"));
  ASSERT_EQ(std::to_string(dpi), Environment("MIRROR_GRAY_DPI", "96"));
  const ProgramWindow program;

  const Bounds outer = BoundsInParent(program.Window());
  const ScreenRect work = WorkAreaOf(program.Window());
  const POINT placed = PlacedAt(program.Window(), {outer.width, outer.height}, dpi);
  const bool moved =
      placed.x != Scaled(kFormBounds.left, dpi) || placed.y != Scaled(kFormBounds.top, dpi);
  SCOPED_TRACE(testing::Message() << screen << " at " << dpi << " DPI, the window "
                                  << (moved ? "moved" : "where stored"));
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.left + outer.width, work.left + work.width);
  EXPECT_LE(outer.top + outer.height, work.top + work.height);
  EXPECT_EQ(outer.left, placed.x);
  EXPECT_EQ(outer.top, placed.y);
  RECT client;
  GetClientRect(program.Window(), &client);
  EXPECT_EQ(client.right, Scaled(StoredClientSize().cx, dpi)) << "moved, not resized";
  EXPECT_EQ(client.bottom, Scaled(StoredClientSize().cy, dpi)) << "moved, not resized";
}

}  // namespace
