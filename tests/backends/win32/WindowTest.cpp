#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "backends/win32/Win32Text.h"
#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/support/ProgramTable.h"

namespace {

using win32_backend::Utf16;
using win32_test::ProgramWindow;
using win32_test::StoredDefinition;

TEST(WindowTest, TheWindowIsASizeableOneTitledForm1AtItsStoredOuterBounds) {
  const ProgramWindow program;

  EXPECT_EQ(BoundsInParent(program.Window()), kFormBounds);
  EXPECT_EQ(WindowText(program.Window()), Utf16(kFormCaption));
  const LONG style = GetWindowLongW(program.Window(), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_NE(GetClassLongPtrW(program.Window(), GCLP_HICON), 0u) << "the program icon";
}

// Resizing the window, larger or smaller, moves and resizes none of its controls.
TEST(WindowTest, EveryControlKeepsItsStoredPlaceHoweverTheWindowIsSized) {
  const ProgramWindow program;
  const std::vector<SIZE> window_sizes = {{kFormBounds.width, kFormBounds.height},
                                          {kFormBounds.width * 3 / 2, kFormBounds.height * 3 / 2},
                                          {kFormBounds.width / 2, kFormBounds.height / 2}};

  for (const SIZE size : window_sizes) {
    SetWindowPos(program.Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    for (const ControlPlace& place : ControlPlaces()) {
      EXPECT_EQ(BoundsInParent(program.WindowOf(place.name)), place.bounds)
          << place.name << " in a window of " << size.cx << " x " << size.cy;
    }
  }
}

TEST(WindowTest, TheButtonsShowTheirUnicodeCaptions) {
  const ProgramWindow program;
  for (const ProgramButton& button : kProgramButtons)
    EXPECT_EQ(WindowText(program.WindowOf(button.name)), Utf16(button.caption)) << button.name;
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

  for (const ControlPlace& place : ControlPlaces()) {
    const auto font =
        reinterpret_cast<HFONT>(SendMessageW(program.WindowOf(place.name), WM_GETFONT, 0, 0));
    LOGFONTW description{};
    ASSERT_EQ(GetObjectW(font, sizeof description, &description), int{sizeof description})
        << place.name;
    EXPECT_EQ(description.lfHeight, -11) << place.name;
    EXPECT_EQ(std::wstring(description.lfFaceName), L"MS Shell Dlg") << place.name;
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET) << place.name;
    EXPECT_EQ(description.lfWeight, FW_NORMAL) << place.name;
    EXPECT_FALSE(description.lfItalic) << place.name;
  }
}

// The captions of the program's buttons in the order `order`, a permutation of their places in
// the table, which is their tab order.
std::vector<std::wstring> CaptionsOf(const std::vector<std::size_t>& order) {
  std::vector<std::wstring> captions;
  for (const std::size_t button : order)
    captions.push_back(Utf16(kProgramButtons[button].caption));
  return captions;
}

std::vector<std::size_t> StoredOrder() {
  std::vector<std::size_t> order(kProgramButtons.size());
  std::iota(order.begin(), order.end(), 0);
  return order;
}

// The buttons turned round: the last first.
std::vector<std::size_t> Reversed() {
  std::vector<std::size_t> order = StoredOrder();
  std::reverse(order.begin(), order.end());
  return order;
}

// Every second button, then the others: 0, 2, 4, ..., 1, 3, ... .
std::vector<std::size_t> Interleaved() {
  std::vector<std::size_t> order = StoredOrder();
  std::stable_partition(order.begin(), order.end(), [](std::size_t i) { return i % 2 == 0; });
  return order;
}

struct TabCase {
  const char* name;
  std::string definition;
  std::vector<std::wstring> captions_in_tab_order;
};

void PrintTo(const TabCase& tab_case, std::ostream* out) {
  *out << tab_case.name;
}

// The stored definition with the buttons' TabOrder values set so that Tab visits them in
// `order`, given as their places in the table.
std::string WithTabOrder(const std::vector<std::size_t>& order) {
  std::string text = StoredDefinition();
  const std::string key = "TabOrder = ";
  for (std::size_t stop = 0; stop < order.size(); ++stop) {
    const std::size_t object =
        text.find(std::string("object ") + kProgramButtons[order[stop]].name + ":");
    const std::size_t value = text.find(key, object) + key.size();
    text.replace(value, text.find('\n', value) - value, std::to_string(stop));
  }
  return text;
}

TabCase CaseOf(const char* name, const std::vector<std::size_t>& order) {
  return {name, WithTabOrder(order), CaptionsOf(order)};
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

INSTANTIATE_TEST_SUITE_P(
    WindowTest, TabOrder,
    testing::Values(TabCase{"Stored", std::string(), CaptionsOf(StoredOrder())},
                    CaseOf("Reversed", Reversed()), CaseOf("Interleaved", Interleaved())),
    [](const testing::TestParamInfo<TabCase>& info) { return info.param.name; });

}  // namespace
