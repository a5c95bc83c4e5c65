#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/backends/win32/Scaling.h"
#include "tests/support/ProgramTable.h"

// Where the window opens on the screen that this process runs on. CTest runs it on Wine's
// 2560 x 1440 screen, and in Wine's virtual desktops of 1024 x 768 at 96 DPI and of 1920 x 1080
// at 192 DPI, telling the expected screen in MIRROR_GRAY_SCREEN.

namespace {

using win32_test::ProgramWindow;
using win32_test::Scaled;
using win32_test::StoredClientSize;
using win32_test::SystemDpi;

// Whether the window keeps its stored place in one direction or is moved back to the far edge of
// the work area, the least distance that brings it whole onto the screen.
enum class Along { kStored, kFarEdge };

struct ScreenCase {
  const char* screen;
  int dpi;
  Along horizontally;
  Along vertically;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
  *out << screen.screen << " at " << screen.dpi << " DPI";
}

// The stored 430, 114 with 782 x 495: whole on the large screen, even at 200 % (860, 228 with
// 1564 x 990); too wide for 1024 x 768; too wide and too high at 200 % for 1920 x 1080.
constexpr ScreenCase kScreens[] = {
    {"2560x1440", 96, Along::kStored, Along::kStored},
    {"1024x768", 96, Along::kFarEdge, Along::kStored},
    {"1920x1080", 192, Along::kFarEdge, Along::kFarEdge},
};

const ScreenCase* ThisScreen() {
  const std::string screen = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN));
  for (const ScreenCase& each : kScreens) {
    if (screen == each.screen && SystemDpi() == each.dpi)
      return &each;
  }
  return nullptr;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

int Expected(Along along, int stored, int far_edge, int length) {
  return along == Along::kStored ? stored : far_edge - length;
}

TEST(PlacementTest, TheWindowOpensWholeOnTheWorkAreaWhereStoredIfItFitsThere) {
  const char* asked = std::getenv("MIRROR_GRAY_SCREEN");
  const ScreenCase* screen = ThisScreen();
  ASSERT_NE(screen, nullptr) << "no case for a screen of " << GetSystemMetrics(SM_CXSCREEN) << " x "
                             << GetSystemMetrics(SM_CYSCREEN) << " at " << SystemDpi() << " DPI";
  EXPECT_EQ(std::string(screen->screen), asked != nullptr ? asked : "2560x1440");
  SCOPED_TRACE(testing::PrintToString(*screen));
  const ProgramWindow program;

  const Bounds outer = BoundsInParent(program.Window());
  const RECT work = WorkAreaOf(program.Window());
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.left + outer.width, work.right);
  EXPECT_LE(outer.top + outer.height, work.bottom);
  const int dpi = SystemDpi();
  EXPECT_EQ(outer.left,
            Expected(screen->horizontally, Scaled(kFormBounds.left, dpi), work.right, outer.width));
  EXPECT_EQ(outer.top,
            Expected(screen->vertically, Scaled(kFormBounds.top, dpi), work.bottom, outer.height));
  RECT client;
  GetClientRect(program.Window(), &client);
  EXPECT_EQ(client.right, Scaled(StoredClientSize().cx, dpi)) << "moved, not resized";
  EXPECT_EQ(client.bottom, Scaled(StoredClientSize().cy, dpi)) << "moved, not resized";
}

}  // namespace
