/*
 * Presses the program's buttons with simulated mouse and keyboard input and compares the pixels on
 * screen with those ProgramWindow::After works out for the same presses. Each test makes its own
 * ProgramWindow and must call Show first, since input is sent to the native window and keys follow
 * the focus.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/ScreenPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using qt_test::ClickWithMouse;
using qt_test::ProgramWindow;

TEST(PressTest, BeforeAnyPressThePictureIsShownAndTheResultAreaIsBlank) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  // With no presses there is no result, so the expected result area is filled with the window's
  // colour alone.
  const ProgramWindow::Areas expected = program.After({});

  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image1)), expected.picture));
  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image2)), expected.result));
}

class EachButton : public testing::TestWithParam<ProgramButton> {};

TEST_P(EachButton, AMouseClickShowsItsTransformOfThePictureAndLeavesThePictureAlone) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  const ProgramWindow::Areas expected = program.After({GetParam()});

  ClickWithMouse(program.ButtonOf(*(form.*GetParam().member)));

  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image2)), expected.result));
  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image1)), expected.picture));
  EXPECT_TRUE(program.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(PressTest, EachButton, testing::ValuesIn(kProgramButtons),
                         [](const testing::TestParamInfo<ProgramButton>& info) {
                           // The name becomes part of the test's name, so GoogleTest needs it to
                           // be unique and made of letters, digits and underscores.
                           return info.param.transform_name;
                         });

// By keyboard alone: Tab moves on, Space or Enter presses, round again after the last button.
TEST(PressTest, EachPressReplacesTheLastResult) {
  const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
  for (const Qt::Key press : keys) {
    // A new window for each key starts again with no result and the focus where it is at start-up.
    ProgramWindow program;
    program.Show();
    // Keys go to the window and not to a button, so the focus alone decides which button is
    // pressed.
    QWindow& window = *program.Window().windowHandle();
    const QWidget& result = program.WindowOf(*program.Form().Image2);
    Presses presses;

    // Runs one turn more than there are buttons: on the last, turn equals the size, the remainder
    // is 0, and Tab must have come round to the first button.
    for (std::size_t turn = 0; turn <= kProgramButtons.size(); ++turn) {
      // The first turn sends no Tab, so the first button must have the focus as soon as the window
      // is active.
      if (turn > 0)
        QTest::keyClick(&window, Qt::Key_Tab);
      QTest::keyClick(&window, press);
      const ProgramButton& pressed = kProgramButtons[turn % kProgramButtons.size()];
      presses.emplace_back(pressed);
      EXPECT_TRUE(SameColours(ShownPixels(result), program.After(presses).result))
          << QKeySequence(press).toString().toStdString() << ", press " << turn + 1 << " on "
          << pressed.name;
    }
  }
}

}  // namespace
