/*
 * Presses the program's buttons by mouse and by keyboard and compares the pixels on screen with
 * images worked out apart from the handlers. Each test makes and shows its own ProgramWindow, so
 * no result is carried from one case to the next.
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

  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image1)),
                          program.Showing(*form.Image1, form.Image1->GetPicture().GetBitmap())));
  const QWidget& result = program.WindowOf(*form.Image2);
  // No picture covers the result area yet, so the window's colour shows all over it.
  EXPECT_TRUE(SameColours(ShownPixels(result), Blank(result.size(), program.WindowColour())));
}

class EachButton : public testing::TestWithParam<ProgramButton> {};

TEST_P(EachButton, AMouseClickShowsItsTransformOfThePictureAndLeavesThePictureAlone) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  // Both images are taken before the click, so a handler that wrote to the source picture would
  // show up as a difference.
  const QImage picture = program.Showing(*form.Image1, form.Image1->GetPicture().GetBitmap());
  const QImage expected = program.ResultOf(GetParam().transform);

  ClickWithMouse(program.ButtonOf(*(form.*GetParam().member)));

  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image2)), expected));
  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image1)), picture));
  EXPECT_TRUE(program.Messages().empty());
}

// One case for each row of the table, named after its transform, so those names have to be unique
// and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(PressTest, EachButton, testing::ValuesIn(kProgramButtons),
                         [](const testing::TestParamInfo<ProgramButton>& info) {
                           return info.param.transform_name;
                         });

// By keyboard alone: Tab moves on, Space or Enter presses, round again after the last button.
// Every press shows its own transform of the picture, never one applied on top of the last result.
TEST(PressTest, EachPressReplacesTheLastResult) {
  const Qt::Key presses[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
  for (const Qt::Key press : presses) {
    // A new window for each key puts the focus back on the first button.
    ProgramWindow program;
    program.Show();
    QWindow& window = *program.Window().windowHandle();
    const QWidget& result = program.WindowOf(*program.Form().Image2);

    // The first turn presses without Tab, because the first button has the focus when the window
    // opens. One extra turn comes back to it with another result already showing: with three
    // buttons the presses go to 0, 1, 2 and 0.
    for (std::size_t turn = 0; turn <= kProgramButtons.size(); ++turn) {
      if (turn > 0)
        QTest::keyClick(&window, Qt::Key_Tab);
      QTest::keyClick(&window, press);
      const ProgramButton& pressed = kProgramButtons[turn % kProgramButtons.size()];
      EXPECT_TRUE(SameColours(ShownPixels(result), program.ResultOf(pressed.transform)))
          << QKeySequence(press).toString().toStdString() << ", press " << turn + 1 << " on "
          << pressed.name;
    }
  }
}

}  // namespace
