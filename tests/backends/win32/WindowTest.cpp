#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"

namespace {

using win32_test::ProgramWindow;
using win32_test::StoredDefinition;

struct Placement {
  const char* control;
  Bounds bounds;
};

// The layout that the window definition gives, in the form's client area.
const std::vector<Placement> kLayout = {
    {"Image1", Bounds{32, 24, 336, 391}},  {"Image2", Bounds{400, 24, 336, 391}},
    {"Button1", Bounds{32, 424, 75, 25}},  {"Button2", Bounds{120, 424, 75, 25}},
    {"Button3", Bounds{208, 424, 75, 25}}, {"Button4", Bounds{292, 424, 75, 25}},
};

const std::vector<std::wstring> kCaptionsInTabOrder = {L"좌우대칭", L"상하대칭", L"대각대칭",
                                                       L"Gray"};

TEST(WindowTest, TheWindowIsASizeableOneTitledForm1AtItsStoredOuterBounds) {
  const ProgramWindow program;

  EXPECT_EQ(BoundsInParent(program.Window()), (Bounds{430, 114, 782, 495}));
  EXPECT_EQ(WindowText(program.Window()), L"Form1");
  const LONG style = GetWindowLongW(program.Window(), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_NE(GetClassLongPtrW(program.Window(), GCLP_HICON), 0u) << "the program icon";
}

// Resizing the window, larger or smaller, moves and resizes none of its controls.
TEST(WindowTest, EveryControlKeepsItsStoredPlaceHoweverTheWindowIsSized) {
  const ProgramWindow program;
  const std::vector<SIZE> window_sizes = {{782, 495}, {1100, 800}, {300, 200}};

  for (const SIZE size : window_sizes) {
    SetWindowPos(program.Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    for (const Placement& placement : kLayout) {
      EXPECT_EQ(BoundsInParent(program.WindowOf(placement.control)), placement.bounds)
          << placement.control << " in a window of " << size.cx << " x " << size.cy;
    }
  }
}

TEST(WindowTest, TheButtonsShowTheirUnicodeCaptions) {
  const ProgramWindow program;
  const std::vector<std::string> buttons = {"Button1", "Button2", "Button3", "Button4"};

  for (std::size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(WindowText(program.WindowOf(buttons[i])), kCaptionsInTabOrder[i]) << buttons[i];
}

// A caption is shown as written: an '&' marks no accelerator key but stands for itself, which
// a button's text says by doubling it. A window title has no accelerators.
TEST(WindowTest, ANewCaptionShowsAtOnceWithAnAmpersandAsItself) {
  const ProgramWindow program;

  program.Form().Button1->SetCaption("좌 & 우");
  program.Form().SetCaption("Bild & Ton");

  EXPECT_EQ(WindowText(program.WindowOf("Button1")), L"좌 && 우");
  EXPECT_EQ(WindowText(program.Window()), L"Bild & Ton");
}

TEST(WindowTest, EveryControlUsesTheFormsFont) {
  const ProgramWindow program;

  for (const Placement& placement : kLayout) {
    const auto font = reinterpret_cast<HFONT>(
        SendMessageW(program.WindowOf(placement.control), WM_GETFONT, 0, 0));
    LOGFONTW description{};
    ASSERT_EQ(GetObjectW(font, sizeof description, &description), int{sizeof description})
        << placement.control;
    EXPECT_EQ(description.lfHeight, -11) << placement.control;
    EXPECT_EQ(std::wstring(description.lfFaceName), L"MS Sans Serif") << placement.control;
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET) << placement.control;
    EXPECT_EQ(description.lfWeight, FW_NORMAL) << placement.control;
    EXPECT_FALSE(description.lfItalic) << placement.control;
  }
}

struct TabCase {
  const char* name;
  std::string definition;
  std::vector<std::wstring> captions_in_tab_order;
};

void PrintTo(const TabCase& tab_case, std::ostream* out) {
  *out << tab_case.name;
}

// The stored definition with Button1 to Button4 given the tab orders `orders`.
std::string WithTabOrders(const std::vector<int>& orders) {
  std::string text = StoredDefinition();
  const std::string key = "TabOrder = ";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::size_t object = text.find("object Button" + std::to_string(i + 1));
    const std::size_t value = text.find(key, object) + key.size();
    text.replace(value, text.find('\n', value) - value, std::to_string(orders[i]));
  }
  return text;
}

class TabOrder : public testing::TestWithParam<TabCase> {};

// Tab goes from button to button in their tab order, round again after the last one, whatever
// order the definition lists them in.
TEST_P(TabOrder, TabVisitsTheButtonsInTheirTabOrder) {
  const ProgramWindow program(GetParam().definition);
  const std::vector<std::wstring>& expected = GetParam().captions_in_tab_order;

  HWND control = GetNextDlgTabItem(program.Window(), nullptr, FALSE);
  for (std::size_t i = 0; i <= expected.size(); ++i) {
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(WindowText(control), expected[i % expected.size()]) << "tab stop " << i + 1;
    control = GetNextDlgTabItem(program.Window(), control, FALSE);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowTest, TabOrder,
                         testing::Values(TabCase{"Stored", std::string(), kCaptionsInTabOrder},
                                         TabCase{"Mixed",
                                                 WithTabOrders({2, 0, 3, 1}),
                                                 {L"상하대칭", L"Gray", L"좌우대칭", L"대각대칭"}}),
                         [](const testing::TestParamInfo<TabCase>& info) {
                           return info.param.name;
                         });

}  // namespace
