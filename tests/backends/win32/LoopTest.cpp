#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/Win32Handles.h"
#include "desktop/Exception.h"
#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/LoopScript.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using win32_test::LoopScript;
using win32_test::ProgramWindow;

void Close(const ProgramWindow& program) {
  PostMessageW(program.Window(), WM_CLOSE, 0, 0);
}

// A key pressed and released on the control that has the focus, as the keyboard sends it.
void PressKey(WPARAM key) {
  HWND focused = GetFocus();
  PostMessageW(focused, WM_KEYDOWN, key, 1);
  PostMessageW(focused, WM_KEYUP, key, 1 | 3u << 30);
}

// What the result area shows after `presses`, on the form's colour.
std::vector<Pixel32> ResultShowing(const Presses& presses, const Capture& area) {
  return AreaShowing(WindowAfter(presses).result.value_or(PictureColours{}), area.width,
                     area.height, SystemColourPixel(COLOR_BTNFACE));
}

TEST(LoopTest, RunShowsTheWindowWithTheFirstButtonFocusedUntilTheWindowIsClosed) {
  ProgramWindow program;
  HWND window = program.Window();
  const LoopScript script({[&] {
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetFocus(), program.WindowOf(kProgramButtons.front().name));
    Close(program);
  }});

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(program.Messages().empty());
}

// By keyboard alone: Space or Enter presses the button that has the focus, the first one from
// the start, and Tab moves on to the next, round again after the last.
TEST(LoopTest, TabSpaceAndEnterWorkTheButtons) {
  for (const WPARAM press : {VK_SPACE, VK_RETURN}) {
    ProgramWindow program;
    HWND result = program.WindowOf("Image2");
    Presses presses;
    const auto expect_showing = [&](const ProgramButton& button) {
      return [&program, result, &button, press, &presses] {
        EXPECT_EQ(GetFocus(), program.WindowOf(button.name));
        presses.emplace_back(button);
        const Capture shown = PaintedClient(result);
        EXPECT_EQ(Differences(shown.pixels, ResultShowing(presses, shown)), 0u)
            << "key " << press << " on " << button.name;
      };
    };
    std::vector<std::function<void()>> steps;
    for (std::size_t stop = 0; stop <= kProgramButtons.size(); ++stop) {
      if (stop > 0)
        steps.push_back([] { PressKey(VK_TAB); });
      steps.push_back([press] { PressKey(press); });
      steps.push_back(expect_showing(kProgramButtons[stop % kProgramButtons.size()]));
    }
    steps.push_back([&] { Close(program); });
    const LoopScript script(std::move(steps));

    program.Application().Run();

    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(program.Messages().empty());
  }
}

// A press and release of the left mouse button on `button`, which takes the focus as it does.
void MouseClick(HWND button) {
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

bool HidesFocusCues(HWND control) {
  return SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
}

bool IsDefaultButton(HWND button) {
  return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Whether this system hides focus cues until the keyboard is used, as Windows does unless the
// user asks to see them always. Wine keeps no such state and draws them always.
bool SystemHidesFocusCues(HWND window) {
  BOOL always_shown = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always_shown, 0);
  // Asked before the window is shown, which sets its state afresh.
  SendMessageW(window, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  const bool kept = SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  return !always_shown && kept;
}

// The focus as the mouse and the keyboard move it: a click on the second button, then Tab
// round to the first again.
std::vector<std::function<void()>> ClickTheSecondAndTabToTheFirst(const ProgramWindow& program,
                                                                  std::function<void()> at_start,
                                                                  std::function<void()> after_click,
                                                                  std::function<void()> after_tab) {
  HWND second = program.WindowOf(kProgramButtons[1].name);
  std::vector<std::function<void()>> steps = {[at_start, second] {
                                                at_start();
                                                MouseClick(second);
                                              },
                                              after_click};
  for (std::size_t stop = 1; stop < kProgramButtons.size(); ++stop)
    steps.push_back([] { PressKey(VK_TAB); });
  steps.push_back([&program, after_tab] {
    after_tab();
    Close(program);
  });
  return steps;
}

// The UI state changes sent to a window while one of these lives, each with whether the window
// showed then. One at a time: the hook has nowhere else to keep them.
class UiStateChanges {
 public:
  explicit UiStateChanges(HWND window)
      : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId())) {
    window_ = window;
    seen_.clear();
  }
  ~UiStateChanges() { UnhookWindowsHookEx(hook_); }
  UiStateChanges(const UiStateChanges&) = delete;
  UiStateChanges& operator=(const UiStateChanges&) = delete;

  const std::vector<std::pair<WPARAM, bool>>& Seen() const { return seen_; }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == window_ && sent->message == WM_CHANGEUISTATE)
      seen_.emplace_back(sent->wParam, IsWindowVisible(sent->hwnd) != FALSE);
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  static inline HWND window_ = nullptr;
  static inline std::vector<std::pair<WPARAM, bool>> seen_;
  HHOOK hook_;
};

// Asked once, before the window shows, as the dialog manager asks it for a dialog: focus cues and
// accelerators start hidden, unless the system says otherwise. Wine shows them always, so only
// the asking shows there.
TEST(LoopTest, TheFormStartsWithFocusCuesAndAcceleratorsHidden) {
  ProgramWindow program;
  const UiStateChanges changes(program.Window());
  const LoopScript script({[&] { Close(program); }});

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  const std::vector<std::pair<WPARAM, bool>> expected = {
      {MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), false}};
  EXPECT_EQ(changes.Seen(), expected);
}

// The focused button is the default one from the start, and stays so however the focus moves.
TEST(LoopTest, TheDefaultFrameFollowsTheFocusFromTheStart) {
  ProgramWindow program;
  HWND first = program.WindowOf(kProgramButtons.front().name);
  HWND second = program.WindowOf(kProgramButtons[1].name);
  const auto expect_default_on = [&program](HWND button) {
    return [&program, button] {
      EXPECT_EQ(GetFocus(), button);
      for (const ProgramButton& each : kProgramButtons) {
        HWND control = program.WindowOf(each.name);
        EXPECT_EQ(IsDefaultButton(control), control == button) << each.name;
      }
    };
  };
  const LoopScript script(ClickTheSecondAndTabToTheFirst(
      program, expect_default_on(first), expect_default_on(second), expect_default_on(first)));

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
}

// No focus rectangle while the window is worked with the mouse alone, and one on the focused
// button from the first key that moves the focus.
TEST(LoopTest, FocusCuesShowOnlyOnceTheKeyboardIsUsed) {
  ProgramWindow program;
  if (!SystemHidesFocusCues(program.Window()))
    GTEST_SKIP() << "this system shows focus cues always";
  HWND first = program.WindowOf(kProgramButtons.front().name);
  HWND second = program.WindowOf(kProgramButtons[1].name);
  Capture without_cues;
  const LoopScript script(ClickTheSecondAndTabToTheFirst(
      program,
      [&] {
        EXPECT_TRUE(HidesFocusCues(first));
        without_cues = PaintedClient(first);
      },
      [&] { EXPECT_TRUE(HidesFocusCues(second)) << "after a click"; },
      [&] {
        EXPECT_FALSE(HidesFocusCues(first)) << "after Tab";
        EXPECT_NE(Differences(PaintedClient(first).pixels, without_cues.pixels), 0u)
            << "the focus rectangle shows";
      }));

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
}

// A window of its own that takes the activation from the program's, as another program's would.
win32_backend::WindowHandle AnotherWindow() {
  return win32_backend::WindowHandle(CreateWindowExW(0, L"STATIC", L"another program",
                                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240,
                                                     120, nullptr, nullptr, nullptr, nullptr));
}

// The focus comes back to the button that had it when the window left, as to a dialog's, whether
// the user comes back to the window or the other window goes away.
struct Return {
  const char* how;
  std::function<void(win32_backend::WindowHandle& other, HWND window)> come_back;
};

TEST(LoopTest, TheFocusReturnsToTheButtonThatHadItWhenTheWindowIsActivatedAgain) {
  const Return returns[] = {
      {"activated again",
       [](win32_backend::WindowHandle&, HWND window) { SetActiveWindow(window); }},
      {"the other window closed", [](win32_backend::WindowHandle& other, HWND) { other.reset(); }},
  };
  for (const Return& back : returns) {
    SCOPED_TRACE(back.how);
    ProgramWindow program;
    HWND window = program.Window();
    HWND third = program.WindowOf(kProgramButtons[2].name);
    win32_backend::WindowHandle other;
    const LoopScript script({
        [] { PressKey(VK_TAB); },
        [] { PressKey(VK_TAB); },
        [&] {
          ASSERT_EQ(GetFocus(), third);
          other = AnotherWindow();
          ASSERT_NE(other, nullptr);
          SetActiveWindow(other.get());
        },
        [&] {
          ASSERT_EQ(GetActiveWindow(), other.get());
          EXPECT_NE(GetFocus(), third);
          back.come_back(other, window);
        },
        [&] {
          EXPECT_EQ(GetActiveWindow(), window);
          EXPECT_EQ(GetFocus(), third);
          Close(program);
        },
    });

    program.Application().Run();

    EXPECT_TRUE(script.Finished());
  }
}

// One of our own exceptions from a click is shown, once, and the loop goes on to the next click.
TEST(LoopTest, AnExceptionFromAClickIsShownOnceAndTheNextClickWorks) {
  ProgramWindow program;
  program.Form().Button1->OnClick = [](TObject*) {
    throw EOutOfMemory("Not enough memory for the mirror.");
  };
  HWND result = program.WindowOf("Image2");
  const ProgramButton& next = kProgramButtons.back();
  const LoopScript script({
      [&] { PostMessageW(program.WindowOf("Button1"), BM_CLICK, 0, 0); },
      [&] {
        EXPECT_EQ(program.Messages(),
                  std::vector<std::string>{"Not enough memory for the mirror."});
        const Capture shown = PaintedClient(result);
        EXPECT_EQ(Differences(shown.pixels, ResultShowing({}, shown)), 0u);
        PostMessageW(program.WindowOf(next.name), BM_CLICK, 0, 0);
      },
      [&] {
        // The click that raised showed nothing.
        const Capture shown = PaintedClient(result);
        EXPECT_EQ(Differences(shown.pixels, ResultShowing({next}, shown)), 0u);
        Close(program);
      },
  });

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(program.Messages().size(), 1u);
}

// Anything else must not unwind through Windows: the loop ends and Run raises it. The window
// stays, and a new loop runs as the first did.
TEST(LoopTest, AForeignExceptionFromAClickEndsTheLoopAndComesOutOfRun) {
  ProgramWindow program;
  program.Form().Button1->OnClick = [](TObject*) { throw std::logic_error("not one of ours"); };
  {
    const LoopScript script({
        [&] { PostMessageW(program.WindowOf("Button1"), BM_CLICK, 0, 0); },
        [] { ADD_FAILURE() << "the loop went on"; },
    });
    EXPECT_THROW(program.Application().Run(), std::logic_error);
  }
  EXPECT_TRUE(program.Messages().empty());
  ASSERT_TRUE(IsWindow(program.Window()));

  const LoopScript script({[&] { Close(program); }});
  program.Application().Run();
  EXPECT_TRUE(script.Finished());
}

}  // namespace
