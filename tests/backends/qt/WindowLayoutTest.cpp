#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>
#include <string>
#include <vector>

#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/QtPrinters.h"
#include "tests/backends/qt/ScreenPixels.h"

namespace {

struct Placement {
  const char* name;
  QRect bounds;
};

// As the stored definition places them, in the window's client area.
const std::vector<Placement> kPlacements = {
    {"Image1", {32, 24, 336, 391}},  {"Image2", {400, 24, 336, 391}},
    {"Button1", {32, 424, 75, 25}},  {"Button2", {120, 424, 75, 25}},
    {"Button3", {208, 424, 75, 25}}, {"Button4", {292, 424, 75, 25}},
};

QRect BoundsOf(const ProgramWindow& program, const char* name) {
  const auto* control = dynamic_cast<const TControl*>(program.Form().FindComponent(name));
  if (control == nullptr)
    return {};
  return program.WidgetOf(*control).geometry();
}

TEST(WindowLayoutTest, TheWindowAndItsPartsAreWhereTheDefinitionPutsThem) {
  ProgramWindow program;
  program.Show();
  const FormWindow& window = program.Window();

  EXPECT_EQ(window.windowTitle(), "Form1");
  // Qt's offscreen screen gives windows a thin frame of its own; the client area is within it.
  const QRect outer(430, 114, 782, 495);
  EXPECT_EQ(window.frameGeometry(), outer);
  EXPECT_TRUE(outer.contains(window.geometry())) << "client area outside the frame";
  for (const Placement& placement : kPlacements)
    EXPECT_EQ(BoundsOf(program, placement.name), placement.bounds) << placement.name;
}

TEST(WindowLayoutTest, TheWindowIsInTheSystemsButtonFaceColour) {
  ProgramWindow program;
  program.Show();
  const FormWindow& window = program.Window();

  const QImage corner = ShownPixels(window).copy(0, 0, 30, 20);
  EXPECT_TRUE(SameColours(corner, Blank(corner.size(), window.palette().color(QPalette::Button))));
}

TEST(WindowLayoutTest, ResizingTheWindowMovesAndResizesNoPart) {
  ProgramWindow program;
  program.Show();
  FormWindow& window = program.Window();

  for (const QSize size : {QSize(1100, 700), QSize(300, 200), QSize(782, 495)}) {
    window.resize(size);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.size(), size) << "the window should be resizable";
    for (const Placement& placement : kPlacements) {
      EXPECT_EQ(BoundsOf(program, placement.name), placement.bounds)
          << placement.name << " in a window of " << size.width() << "x" << size.height();
    }
  }
}

struct Caption {
  const char* button;
  const char* text;
};

const std::vector<Caption> kCaptions = {
    {"Button1", "좌우대칭"}, {"Button2", "상하대칭"}, {"Button3", "대각대칭"}, {"Button4", "Gray"}};

// Glyph index 0 is the font's "missing character" box.
std::vector<quint32> GlyphsShownFor(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  std::vector<quint32> glyphs;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 glyph : run.glyphIndexes())
      glyphs.push_back(glyph);
  }
  return glyphs;
}

TEST(WindowLayoutTest, ButtonsShowTheirCaptionsInRealGlyphsOfTheDefinedFont) {
  ProgramWindow program;
  program.Show();

  for (const Caption& caption : kCaptions) {
    const auto& button =
        dynamic_cast<const TButton&>(*program.Form().FindComponent(caption.button));
    const QPushButton& face = program.ButtonOf(button);
    const QString text = QString::fromUtf8(caption.text);

    EXPECT_EQ(face.text(), text) << caption.button;
    EXPECT_EQ(face.font().family(), "MS Sans Serif") << caption.button;
    EXPECT_EQ(QFontInfo(face.font()).pixelSize(), 11) << caption.button;
    const std::vector<quint32> glyphs = GlyphsShownFor(text, face.font());
    EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(text.size())) << caption.button;
    for (const quint32 glyph : glyphs)
      EXPECT_NE(glyph, 0u) << caption.button << " has a character without a glyph";
  }
}

TEST(WindowLayoutTest, TheWindowCarriesTheProgramsIcon) {
  ProgramWindow program;

  // Docks and task switchers show it far larger than a title bar does.
  const QIcon icon = program.Window().windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size << " px";
}

}  // namespace
