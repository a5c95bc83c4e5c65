/*
 * Drives a running message loop from inside and checks what comes out of it: a press that runs out
 * of memory, a press that throws something other than an Exception, and a message box. A
 * LoopScript must exist before the blocking call, Run or ShowMessage, because its steps happen on
 * turns of the loop which that call runs. The steps leave what they see in locals, which the tests
 * compare once the call has returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>
#include <string>

#include "backends/qt/QtBackend.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/PixelMemory.h"
#include "tests/backends/qt/LoopScript.h"
#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/QtPrinters.h"
#include "tests/backends/qt/ScreenPixels.h"

namespace {

using qt_backend::FormWindow;
using qt_test::ClickWithMouse;
using qt_test::LoopScript;
using qt_test::ProgramWindow;

TEST(EventLoopTest, AFailedPressIsReportedOnceAndTheLoopGoesOnUntilTheWindowCloses) {
  ProgramWindow program;
  const TForm1& form = program.Form();
  FormWindow& window = program.Window();
  QImage shown;
  // The 1 fails the next pixel allocation. The guard dies with this step, so the press on Button2
  // gets its memory as usual.
  const auto press_without_memory = [&] {
    const PixelAllocationFailure out_of_memory(1);
    ClickWithMouse(program.ButtonOf(*form.Button1));
  };
  const auto press_again = [&] { ClickWithMouse(program.ButtonOf(*form.Button2)); };
  // The area is read in a step of its own, while the window is still open; the step after it
  // closes the window and so ends Run.
  const auto look = [&] { shown = ShownPixels(program.WindowOf(*form.Image2)); };
  const auto close = [&] { window.close(); };
  const LoopScript script({press_without_memory, press_again, look, close});

  program.Application().Run();

  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(program.Messages().size(), 1u);
  EXPECT_NE(program.Messages()[0].find("Not enough memory"), std::string::npos)
      << program.Messages()[0];
  // The press without memory showed nothing.
  EXPECT_TRUE(SameColours(shown, program.After({ButtonNamed("Button2")}).result));
}

TEST(EventLoopTest, AnyOtherExceptionFromAPressEndsTheLoopAndComesOutOfRun) {
  ProgramWindow program;
  TButton& button = *program.Form().Button1;
  FormWindow& window = program.Window();
  bool loop_went_on = false;
  const auto press_with_a_slip = [&] {
    // The handler throws while Qt is delivering the mouse event, so the error has to get from
    // there to the caller of Run.
    button.OnClick = [](TObject*) { throw std::logic_error("a slip in a handler"); };
    ClickWithMouse(program.ButtonOf(button));
  };
  const auto go_on = [&] { loop_went_on = true; };
  const LoopScript script({press_with_a_slip, go_on});

  // Stays empty if Run returns normally, so the comparison below fails in that case too.
  std::string escaped;
  try {
    program.Application().Run();
  } catch (const std::logic_error& error) {
    escaped = error.what();
  }

  EXPECT_EQ(escaped, "a slip in a handler");
  EXPECT_FALSE(loop_went_on);
  EXPECT_TRUE(window.isVisible()) << "the loop should end through the error, not by closing";
  EXPECT_TRUE(program.Messages().empty());
}

// Filled while the box is open. The defaults differ from the expected values, such as NoIcon
// against Critical, so a box that was never found fails the checks.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  bool modal = false;
};

TEST(EventLoopTest, AMessageIsShownInAModalErrorBoxUntilDismissed) {
  // No message function is passed, unlike in ProgramWindow, so the backend opens a real box.
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend("qt_backend_tests");
  backend->Initialize(EmbeddedResources({}));
  ShownBox shown;
  const LoopScript script({[&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
      return;
    shown = {box->windowTitle(), box->text(), box->icon(), box->textFormat(), box->isModal()};
    // Return presses the box's default button; ShowMessage blocks until the box is dismissed.
    QTest::keyClick(box, Qt::Key_Return);
  }});

  backend->ShowMessage("Cannot read <b>picture.bmp</b> & 그림");

  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(shown.title, QCoreApplication::applicationName());
  EXPECT_EQ(shown.text, QString::fromUtf8("Cannot read <b>picture.bmp</b> & 그림"));
  // QMessageBox::text() gives back the string as it was set whatever the format, so the format
  // needs its own check.
  EXPECT_EQ(shown.format, Qt::PlainText) << "a message is never markup";
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  EXPECT_TRUE(shown.modal);
}

}  // namespace
