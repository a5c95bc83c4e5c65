#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "desktop/Exception.h"
#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/LoopScript.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/Pictures.h"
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

std::vector<Pixel32> ResultColours(const ProgramWindow& program, Transform transform) {
  return ColoursOf(*TransformedCopy(program.Form().Image1->GetPicture().GetBitmap(), transform));
}

std::vector<Pixel32> Blank(const Capture& area) {
  return AreaShowing(TBitmap(), area.width, area.height, SystemColourPixel(COLOR_BTNFACE));
}

TEST(LoopTest, RunShowsTheWindowWithTheFirstButtonFocusedUntilTheWindowIsClosed) {
  ProgramWindow program;
  HWND window = program.Window();
  const LoopScript script({[&] {
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetFocus(), program.WindowOf("Button1"));
    Close(program);
  }});

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(program.Messages().empty());
}

// By keyboard alone: Enter presses the button that has the focus from the start, Tab moves on
// to the next, round again after the last, and Space presses the focused button too.
TEST(LoopTest, TabSpaceAndEnterWorkTheButtons) {
  ProgramWindow program;
  HWND result = program.WindowOf("Image2");
  const auto expect_showing = [&](const ProgramButton& button) {
    return [&program, result, &button] {
      EXPECT_EQ(GetFocus(), program.WindowOf(button.name));
      EXPECT_EQ(Differences(PaintedClient(result).pixels, ResultColours(program, button.transform)),
                0u)
          << button.name;
    };
  };
  std::vector<std::function<void()>> steps = {[] { PressKey(VK_RETURN); },
                                              expect_showing(kProgramButtons[0])};
  for (std::size_t stop = 1; stop <= kProgramButtons.size(); ++stop) {
    steps.push_back([] { PressKey(VK_TAB); });
    steps.push_back([] { PressKey(VK_SPACE); });
    steps.push_back(expect_showing(kProgramButtons[stop % kProgramButtons.size()]));
  }
  steps.push_back([&] { Close(program); });
  const LoopScript script(std::move(steps));

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(program.Messages().empty());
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
        EXPECT_EQ(Differences(shown.pixels, Blank(shown)), 0u);
        PostMessageW(program.WindowOf(next.name), BM_CLICK, 0, 0);
      },
      [&] {
        EXPECT_EQ(Differences(PaintedClient(result).pixels, ResultColours(program, next.transform)),
                  0u);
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
