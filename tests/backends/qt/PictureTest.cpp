#include <gtest/gtest.h>

#include <QBackingStore>
#include <QEvent>
#include <QObject>
#include <cstdint>
#include <ostream>
#include <vector>

#include "pixels/Pixel.h"
#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/ScreenPixels.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"

namespace {

using qt_test::ProgramWindow;

// Every pixel a different mix of blue, green and red, with the given fourth byte.
void FillPattern(TBitmap& bitmap, int width, int height, std::uint8_t fourth) {
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<Pixel32*>(bitmap.GetScanline(y));
    for (int x = 0; x < width; ++x) {
      row[x] = MakePixel(static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 5 + 2),
                         static_cast<std::uint8_t>((x + y) * 3 + 3), fourth);
    }
  }
}

QImage ShownIn(const ProgramWindow& program, const TImage& image) {
  return ShownPixels(program.WindowOf(image));
}

struct PictureCase {
  const char* name;
  TPixelFormat format;
  std::uint8_t fourth;
  int width;
  int height;
};

void PrintTo(const PictureCase& picture_case, std::ostream* out) {
  *out << picture_case.name;
}

class APicture : public testing::TestWithParam<PictureCase> {};

// The fourth byte is no transparency: whatever it holds, blue, green and red show as they are.
// Rows of an odd width in 24 bits end in padding; a picture larger than its area is cut off.
TEST_P(APicture, ShowsItsOwnColoursFromTheTopLeftCornerClippedToTheArea) {
  const PictureCase& picture_case = GetParam();
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap picture;
  FillPattern(picture, picture_case.width, picture_case.height, picture_case.fourth);
  picture.SetPixelFormat(picture_case.format);

  area.GetPicture().GetBitmap().Assign(picture);

  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, picture)));
}

INSTANTIATE_TEST_SUITE_P(
    PictureTest, APicture,
    testing::Values(PictureCase{"FourthByte00", TPixelFormat::pf32bit, 0x00, 5, 3},
                    PictureCase{"FourthByte80", TPixelFormat::pf32bit, 0x80, 5, 3},
                    PictureCase{"FourthByteFF", TPixelFormat::pf32bit, 0xFF, 5, 3},
                    PictureCase{"TwentyFourBitOddWidth", TPixelFormat::pf24bit, 0, 5, 3},
                    PictureCase{"LargerThanTheArea", TPixelFormat::pf32bit, 0x80,
                                kResultArea.bounds.width + 64, kResultArea.bounds.height + 29}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(PictureTest, ASmallerPictureLeavesNoTraceOfTheLargerOneBefore) {
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap large;
  FillPattern(large, 300, 300, 0xFF);
  area.GetPicture().GetBitmap().Assign(large);
  ASSERT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, large)));
  TBitmap small;
  FillPattern(small, 20, 10, 0xFF);

  area.GetPicture().GetBitmap().Assign(small);

  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, small)));
}

// What the window's pixels under a widget hold each time the widget is asked to paint, before it
// paints: whatever Qt filled in for it beforehand.
class BeforeEachPaint : public QObject {
 public:
  BeforeEachPaint(QWidget& widget, QPoint point) : widget_(widget), point_(point) {
    widget_.installEventFilter(this);
  }
  ~BeforeEachPaint() override { widget_.removeEventFilter(this); }

  std::vector<QRgb> seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) {
      const auto* pixels = dynamic_cast<QImage*>(widget_.backingStore()->paintDevice());
      if (pixels != nullptr)
        seen.push_back(pixels->pixel(widget_.mapTo(widget_.window(), point_)) & RGB_MASK);
    }
    return false;
  }

 private:
  QWidget& widget_;
  QPoint point_;
};

// A new picture is painted straight over the old one: no fill of the window's colour under it,
// which would be one more pass and a flash on a slow screen.
TEST(PictureTest, ANewPictureIsPaintedOverTheOldWithNothingInBetween) {
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap old_picture;
  FillPattern(old_picture, 20, 10, 0xFF);
  area.GetPicture().GetBitmap().Assign(old_picture);
  ASSERT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, old_picture)));
  const QPoint inside(5, 5);
  const QRgb old_colour = program.Showing(area, old_picture).pixel(inside) & RGB_MASK;
  BeforeEachPaint before(program.WindowOf(area), inside);
  TBitmap new_picture;
  FillPattern(new_picture, 30, 20, 0x00);
  // Both patterns have the same colours; this one differs where the test looks.
  static_cast<Pixel32*>(new_picture.GetScanline(inside.y()))[inside.x()] = MakePixel(1, 2, 3, 0);

  area.GetPicture().GetBitmap().Assign(new_picture);

  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, new_picture)));
  ASSERT_FALSE(before.seen.empty());
  for (const QRgb seen : before.seen)
    EXPECT_EQ(QColor(seen).name(), QColor(old_colour).name());
}

// The result area shares the working copy's pixels at the end of a click; the copy is gone
// then, and what the area shows, painted afresh, is still the result.
TEST(PictureTest, AClicksResultIsShownAfreshAfterTheWorkingCopyIsGone) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  QWidget& result = program.WindowOf(*form.Image2);
  Presses presses;
  for (const ProgramButton& button : kProgramButtons) {
    (form.*button.member)->Click();
    presses.emplace_back(button);
    // Memory the working copy let go of is handed out again and written over.
    auto scribble = MakeBitmap(form.Image1->GetWidth(), form.Image1->GetHeight(),
                               std::vector<Pixel32>(static_cast<std::size_t>(
                                   form.Image1->GetWidth() * form.Image1->GetHeight())));
    result.repaint();

    EXPECT_TRUE(SameColours(ShownPixels(result), program.After(presses).result)) << button.name;
  }
}

// A picture area shows its own pixels once it stops sharing them with the bitmap it was
// assigned from, whichever of the two is written.
TEST(PictureTest, AnAreaShowsItsOwnPixelsAfterItStopsSharingThem) {
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap picture;
  FillPattern(picture, 30, 20, 0xFF);
  area.GetPicture().GetBitmap().Assign(picture);
  TBitmap shown;
  shown.Assign(picture);
  ASSERT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, shown)));

  static_cast<Pixel32*>(picture.GetScanline(3))[4] = MakePixel(9, 9, 9, 0);
  program.WindowOf(area).repaint();
  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, shown)));

  static_cast<Pixel32*>(area.GetPicture().GetBitmap().GetScanline(2))[1] = MakePixel(7, 7, 7, 0);
  static_cast<Pixel32*>(shown.GetScanline(2))[1] = MakePixel(7, 7, 7, 0);
  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, shown)));
}

// Qt scales the window on a high-density screen; the picture must stay sharp there.
TEST(PictureTest, OnADenserScreenEachPicturePixelBecomesABlockOfItsColour) {
  ProgramWindow program;
  program.Show();
  const TImage& image = *program.Form().Image1;
  QWidget& view = program.WindowOf(image);
  constexpr int kRatio = 2;
  QImage dense(view.size() * kRatio, QImage::Format_RGB32);
  dense.setDevicePixelRatio(kRatio);
  dense.fill(program.WindowColour());

  view.render(&dense);

  dense.setDevicePixelRatio(1);
  // QImage scales by repeating pixels unless told to smooth.
  const QImage blocks = program.After({}).picture.scaled(dense.size());
  EXPECT_TRUE(SameColours(dense, blocks));
}

}  // namespace
