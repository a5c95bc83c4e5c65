#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/backends/win32/Scaling.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/ProgramTable.h"

// The window at the DPI that this process runs at. CTest runs these at 96, 144 and 192 DPI,
// telling the expected one in MIRROR_GRAY_DPI.

namespace {

using win32_test::ClickAt;
using win32_test::NearestNeighbour;
using win32_test::OuterSizeAt;
using win32_test::PlacedAt;
using win32_test::ProgramWindow;
using win32_test::Scaled;
using win32_test::StoredClientSize;
using win32_test::SystemDpi;

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// Every control's rectangle and the font that each draws with, at `dpi`.
void ExpectControlsAt(const ProgramWindow& program, int dpi) {
  for (const ControlPlace& place : ControlPlaces()) {
    HWND control = program.WindowOf(place.name);
    EXPECT_EQ(BoundsInParent(control), Scaled(place.bounds, dpi)) << place.name;
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(FontOf(control), sizeof font, &font), int{sizeof font}) << place.name;
    EXPECT_EQ(font.lfHeight, Scaled(-11, dpi)) << place.name;
    EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Shell Dlg") << place.name;
  }
}

// Everything of the window's layout that scales: the client area, every control's rectangle and
// the font that each draws with.
void ExpectLaidOutAt(const ProgramWindow& program, int dpi) {
  const SIZE client = ClientSize(program.Window());
  EXPECT_EQ(client.cx, Scaled(StoredClientSize().cx, dpi)) << "client width";
  EXPECT_EQ(client.cy, Scaled(StoredClientSize().cy, dpi)) << "client height";
  ExpectControlsAt(program, dpi);
}

// What an image area of the window shows at `dpi` with `picture` in it, on the form's colour.
std::vector<Pixel32> Showing(const PictureColours& picture, const Bounds& area,
                             const Capture& shown, int dpi) {
  const std::vector<Pixel32> at_96 =
      AreaShowing(picture, area.width, area.height, SystemColourPixel(COLOR_BTNFACE));
  return NearestNeighbour(at_96, area.width, dpi, shown.width, shown.height);
}

POINT CentreOf(const Bounds& bounds, int dpi) {
  return {Scaled(bounds.left, dpi) + Scaled(bounds.width, dpi) / 2,
          Scaled(bounds.top, dpi) + Scaled(bounds.height, dpi) / 2};
}

TEST(DpiTest, TheProcessRunsAtTheDpiThatTheRunAsksFor) {
  const char* asked = std::getenv("MIRROR_GRAY_DPI");
  EXPECT_EQ(SystemDpi(), asked != nullptr ? std::atoi(asked) : 96);
}

// At its scaled stored place where the scaled window fits the screen there.
TEST(DpiTest, TheWindowAndEveryControlAreTheStoredOnesScaled) {
  const ProgramWindow program;
  const int dpi = SystemDpi();

  const Bounds outer = BoundsInParent(program.Window());
  const POINT placed = PlacedAt(program.Window(), {outer.width, outer.height}, dpi);
  EXPECT_EQ(outer.left, placed.x);
  EXPECT_EQ(outer.top, placed.y);
  ExpectLaidOutAt(program, dpi);
}

// Each device pixel shows the nearest picture pixel, so at 192 DPI each is an exact 2 x 2 block;
// a click at a button's scaled centre shows that button's transform.
TEST(DpiTest, BothPicturesShowScaledWithoutBlendingAndEachButtonAtItsScaledPlace) {
  const ProgramWindow program;
  const int dpi = SystemDpi();
  Presses presses;

  const Capture before = PaintedClient(program.WindowOf(kResultArea.name));
  EXPECT_EQ(Differences(before.pixels, Showing({}, kResultArea.bounds, before, dpi)), 0u);
  for (const ProgramButton& button : kProgramButtons) {
    SCOPED_TRACE(button.name);
    ClickAt(program.Window(), CentreOf(button.bounds, dpi));
    presses.emplace_back(button);

    const WindowShows shows = WindowAfter(presses);
    const Capture left = PaintedClient(program.WindowOf(kPictureArea.name));
    const Capture right = PaintedClient(program.WindowOf(kResultArea.name));
    EXPECT_EQ(Differences(left.pixels, Showing(shows.picture, kPictureArea.bounds, left, dpi)), 0u);
    EXPECT_EQ(
        Differences(right.pixels, Showing(shows.result.value(), kResultArea.bounds, right, dpi)),
        0u);
  }
  EXPECT_TRUE(program.Messages().empty());
}

// As when the window is dragged to a monitor of another DPI: it takes the rectangle that
// Windows suggests, and its controls, font and pictures follow. The font it drew with before is
// deleted, at each change.
TEST(DpiTest, AChangeOfDpiRescalesTheWindowAndDeletesTheOldFont) {
  const ProgramWindow program;
  const PictureColours picture = WindowAfter({}).picture;
  const DWORD gdi_objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

  for (const int dpi : {144, 192, 120, 96, SystemDpi()}) {
    SCOPED_TRACE(testing::Message() << "to " << dpi << " DPI");
    const HFONT old_font = FontOf(program.Window());
    RECT suggested{Scaled(kFormBounds.left, dpi), Scaled(kFormBounds.top, dpi), 0, 0};
    suggested.right = suggested.left + Scaled(kFormBounds.width, dpi);
    suggested.bottom = suggested.top + Scaled(kFormBounds.height, dpi);

    SendMessageW(program.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));

    RECT outer;
    GetWindowRect(program.Window(), &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    ExpectControlsAt(program, dpi);
    EXPECT_EQ(GetObjectType(old_font), 0u) << "the font before the change is still there";
    const Capture left = PaintedClient(program.WindowOf(kPictureArea.name));
    EXPECT_EQ(Differences(left.pixels, Showing(picture, kPictureArea.bounds, left, dpi)), 0u);
  }
  // Wine counts no GDI objects and answers 0.
  if (gdi_objects != 0) {
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_objects);
  }
}

// Asked for its size at another DPI, as Windows 10 1703 on asks before it moves the window to a
// monitor of that DPI, the window gives its client area scaled inside the frame at that DPI:
// the stored one exactly, and one that the user made in proportion.
TEST(DpiTest, TheSizeAtAnotherDpiScalesTheClientAreaButNotTheFrame) {
  const ProgramWindow program;
  const int dpi = SystemDpi();
  const auto expect_sizes = [&](const char* which, const auto& client_at) {
    for (const int to : {96, 120, 144, 192}) {
      SIZE size{};
      EXPECT_TRUE(SendMessageW(program.Window(), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(to),
                               reinterpret_cast<LPARAM>(&size)));
      const SIZE expected = OuterSizeAt(client_at(to), to);
      EXPECT_EQ(size.cx, expected.cx) << which << " at " << to << " DPI";
      EXPECT_EQ(size.cy, expected.cy) << which << " at " << to << " DPI";
    }
  };

  expect_sizes("the stored size", [](int to) {
    return SIZE{Scaled(StoredClientSize().cx, to), Scaled(StoredClientSize().cy, to)};
  });

  SetWindowPos(program.Window(), nullptr, 0, 0, 1001, 703,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE made = ClientSize(program.Window());
  expect_sizes("a size the user made", [&](int to) {
    return SIZE{MulDiv(made.cx, to, dpi), MulDiv(made.cy, to, dpi)};
  });
}

}  // namespace
