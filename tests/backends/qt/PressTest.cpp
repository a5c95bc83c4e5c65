#include <gtest/gtest.h>

#include <QTest>
#include <ostream>
#include <vector>

#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/ScreenPixels.h"
#include "transforms/Transforms.h"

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
  EXPECT_TRUE(SameColours(ShownPixels(result), Blank(result.size(), program.WindowColour())));
}

struct Press {
  const char* name;
  TButton* TForm1::*button;
  Transform transform;
};

void PrintTo(const Press& press, std::ostream* out) {
  *out << press.name;
}

class EachButton : public testing::TestWithParam<Press> {};

TEST_P(EachButton, AMouseClickShowsItsTransformOfThePictureAndLeavesThePictureAlone) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  const QImage picture = program.Showing(*form.Image1, form.Image1->GetPicture().GetBitmap());
  const QImage expected = program.ResultOf(GetParam().transform);

  ClickWithMouse(program.ButtonOf(*(form.*GetParam().button)));

  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image2)), expected));
  EXPECT_TRUE(SameColours(ShownPixels(program.WindowOf(*form.Image1)), picture));
  EXPECT_TRUE(program.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(PressTest, EachButton,
                         testing::Values(Press{"LeftRight", &TForm1::Button1, MirrorLeftRight},
                                         Press{"TopBottom", &TForm1::Button2, MirrorTopBottom},
                                         Press{"HalfTurn", &TForm1::Button3, MirrorDiagonal},
                                         Press{"Gray", &TForm1::Button4, ConvertToGray}),
                         [](const testing::TestParamInfo<Press>& info) { return info.param.name; });

// By keyboard alone: Tab moves on, Space presses. Every press shows its own transform of the
// picture, never one applied on top of the last result.
TEST(PressTest, EachPressReplacesTheLastResult) {
  ProgramWindow program;
  program.Show();
  QWindow& window = *program.Window().windowHandle();
  const QWidget& result = program.WindowOf(*program.Form().Image2);
  const std::vector<Transform> expected_in_turn = {MirrorLeftRight, MirrorTopBottom, MirrorDiagonal,
                                                   ConvertToGray, MirrorLeftRight};

  for (std::size_t turn = 0; turn < expected_in_turn.size(); ++turn) {
    if (turn > 0)
      QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(SameColours(ShownPixels(result), program.ResultOf(expected_in_turn[turn])))
        << "press " << turn + 1;
  }
}

}  // namespace
