/*
 * Opens the program's window on Qt's offscreen screens and compares its geometry, colour,
 * captions, font and icon with the form's definition in the shared test tables. A test makes its
 * own ProgramWindow, changes the form's stored bounds if it is about placement, calls Show and
 * then reads the real widgets; the icon is read without showing the window. The form's bounds
 * describe the outer frame, so they are compared with frameGeometry, whereas a part's bounds are
 * relative to its parent widget.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>
#include <string>
#include <vector>

#include "tests/backends/qt/OffscreenScreens.h"
#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/QtPrinters.h"
#include "tests/backends/qt/ScreenPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using qt_backend::FormWindow;
using qt_test::ProgramWindow;

// The four-number constructor of QRect takes a width and a height, not a right and a bottom edge.
QRect RectOf(const Bounds& bounds) {
  return {bounds.left, bounds.top, bounds.width, bounds.height};
}

QRect BoundsOf(const ProgramWindow& program, const char* name) {
  const auto* control = dynamic_cast<const TControl*>(program.Form().FindComponent(name));
  // A name that is unknown or belongs to a component that is no control gives an empty rectangle,
  // so the comparison fails with the part's name instead of the test crashing.
  if (control == nullptr)
    return {};
  return program.WindowOf(*control).geometry();
}

TEST(WindowLayoutTest, TheWindowAndItsPartsAreWhereTheDefinitionPutsThem) {
  ProgramWindow program;
  program.Show();
  const FormWindow& window = program.Window();

  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(kFormCaption));
  // Qt's offscreen screen gives windows a thin frame of its own; the client area is within it.
  const QRect outer = RectOf(kFormBounds);
  EXPECT_EQ(window.frameGeometry(), outer);
  EXPECT_TRUE(outer.contains(window.geometry())) << "client area outside the frame";
  for (const ControlPlace& place : ControlPlaces())
    EXPECT_EQ(BoundsOf(program, place.name), RectOf(place.bounds)) << place.name;
}

// A window stored where it does not fit whole, its outer bounds relative to the second screen, and
// where it must open instead.
struct PlacementCase {
  const char* name;
  QRect stored;
  QRect placed;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) {
  *out << placement.name;
}

class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, TheWindowOpensWholeOnTheWorkAreaOfTheScreenItWasStoredOn) {
  const QPoint second = kOffscreenScreens[1].topLeft();
  // The cases count from the second screen's corner, while the form stores desktop coordinates.
  // The expected rectangle is moved by the same offset below.
  const QRect stored = GetParam().stored.translated(second);
  ProgramWindow program;
  TForm& form = program.Form();
  // The bounds are set before Show, so the test sees where the window opens, not where a later
  // move takes it.
  form.SetLeft(stored.left());
  form.SetTop(stored.top());
  form.SetWidth(stored.width());
  form.SetHeight(stored.height());
  program.Show();

  EXPECT_EQ(program.Window().frameGeometry(), GetParam().placed.translated(second));
}

// Windows of half the second screen's size, which fit it once moved, and the stored window, which
// is larger than it.
std::vector<PlacementCase> PlacementCases() {
  // The cases are computed from the screen's size. On a screen 800 wide, half is 400: the window
  // past the right edge is stored at 800 - 400 + 60 = 460, would end at 860, and must open at 400
  // to end at 800.
  const QSize room = kOffscreenScreens[1].size();
  const QSize half = room / 2;
  // Larger than the screen, this one cannot fit anywhere; it is expected at the screen's corner
  // with its size unchanged.
  const QSize stored = RectOf(kFormBounds).size();
  return {
      {"past_the_right_edge", QRect(QPoint(room.width() - half.width() + 60, 20), half),
       QRect(QPoint(room.width() - half.width(), 20), half)},
      {"past_the_bottom_edge", QRect(QPoint(10, room.height() - half.height() + 80), half),
       QRect(QPoint(10, room.height() - half.height()), half)},
      // The first screen ends where the second begins: its pixels are not the second's.
      {"past_the_left_edge", QRect(QPoint(-20, 30), half), QRect(QPoint(0, 30), half)},
      {"wider_and_taller", QRect(QPoint(100, 50), stored), QRect(QPoint(0, 0), stored)},
  };
}

INSTANTIATE_TEST_SUITE_P(Stored, WindowPlacementTest, testing::ValuesIn(PlacementCases()),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                           return info.param.name;
                         });

// The parameterized tests are registered as Stored/WindowPlacementTest, so this plain test can use
// the bare name without their fixture. The stored place lies too far left and too low, and each
// coordinate is moved just far enough: -5000 becomes 0, and 3000 becomes the screen's height less
// the window's.
TEST(WindowPlacementTest, AWindowStoredOnNoScreenOpensOnTheMainOne) {
  ProgramWindow program;
  TForm& form = program.Form();
  form.SetLeft(-5000);
  form.SetTop(3000);
  program.Show();

  EXPECT_EQ(program.Window().frameGeometry(),
            QRect(QPoint(0, kOffscreenScreens[0].height() - kFormBounds.height),
                  RectOf(kFormBounds).size()));
}

TEST(WindowLayoutTest, TheWindowIsInTheSystemsButtonFaceColour) {
  ProgramWindow program;
  program.Show();
  const FormWindow& window = program.Window();

  // This corner has to stay free of controls, or their pixels would fail the comparison.
  const QImage corner = ShownPixels(window).copy(0, 0, 30, 20);
  EXPECT_TRUE(SameColours(corner, Blank(corner.size(), window.palette().color(QPalette::Button))));
}

TEST(WindowLayoutTest, ResizingTheWindowMovesAndResizesNoPart) {
  ProgramWindow program;
  program.Show();
  FormWindow& window = program.Window();

  const QSize stored = RectOf(kFormBounds).size();
  // Larger, then smaller, then back, so that a part shifted by one resize would also show after
  // the next.
  for (const QSize size : {stored * 3 / 2, stored / 2, stored}) {
    window.resize(size);
    // Pending resize and layout events are handled before the parts are read; otherwise a late
    // move would go unnoticed.
    QCoreApplication::processEvents();
    // Had the window refused the size, parts that stayed in place would prove nothing.
    ASSERT_EQ(window.size(), size) << "the window should be resizable";
    for (const ControlPlace& place : ControlPlaces()) {
      EXPECT_EQ(BoundsOf(program, place.name), RectOf(place.bounds))
          << place.name << " in a window of " << size.width() << "x" << size.height();
    }
  }
}

// Glyph index 0 is the font's "missing character" box.
std::vector<quint32> GlyphsShownFor(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  // QTextLayout reports glyphs for created lines only, so without this call the result would be
  // empty.
  layout.createLine();
  layout.endLayout();
  std::vector<quint32> glyphs;
  // Text that needs a fallback font is split into several runs, one font to a run; their glyphs
  // are joined into one list.
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 glyph : run.glyphIndexes())
      glyphs.push_back(glyph);
  }
  return glyphs;
}

TEST(WindowLayoutTest, ButtonsShowTheirCaptionsInRealGlyphsOfTheDefinedFont) {
  ProgramWindow program;
  program.Show();

  for (const ProgramButton& button : kProgramButtons) {
    const QPushButton& face = program.ButtonOf(*(program.Form().*button.member));
    const QString text = QString::fromUtf8(button.caption);

    EXPECT_EQ(face.text(), text) << button.name;
    // This is the family asked for, whichever font stands in for it; QFontInfo in the next check
    // describes the font actually used.
    EXPECT_EQ(face.font().family(), "MS Sans Serif") << button.name;
    EXPECT_EQ(QFontInfo(face.font()).pixelSize(), 11) << button.name;
    const std::vector<quint32> glyphs = GlyphsShownFor(text, face.font());
    // One glyph is expected for each UTF-16 unit. The count also guards the loop below, which
    // would pass on an empty list.
    EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(text.size())) << button.name;
    for (const quint32 glyph : glyphs)
      EXPECT_NE(glyph, 0u) << button.name << " has a character without a glyph";
  }
}

TEST(WindowLayoutTest, TheWindowCarriesTheProgramsIcon) {
  ProgramWindow program;

  // Title bars, task bars and window lists, at single and double density; no larger size, as
  // every size goes to the window system with the window.
  const QIcon icon = program.Window().windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(),
            (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
}

}  // namespace
