/*
 * Checks where the keyboard focus goes and which keys press a button, first on the program's own
 * window and then on forms built by hand. Keys go to the window and not to a button, so Qt itself
 * decides who gets them, and the focused widget is then matched to a button by address. The window
 * has to be shown and active first, or there is no focus to follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "backends/qt/QtBackend.h"
#include "backends/qt/WidgetFace.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/RealizeForm.h"
#include "formfile/StoredForms.h"
#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/QtPrinters.h"
#include "tests/support/ProgramTable.h"

namespace {

using qt_test::ProgramWindow;

// Needs a window that has been shown: before that windowHandle() may be null.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Falls back to two different words, so that a failure tells lost focus from focus on a widget
// outside the list.
std::string FocusedButtonOf(const std::vector<const TButton*>& buttons) {
  const QWidget* focused = QApplication::focusWidget();
  for (const TButton* button : buttons) {
    if (&qt_backend::WidgetOf(*button) == focused)
      return button->GetName();
  }
  return focused == nullptr ? "nothing" : "something else";
}

TEST(KeyboardTest, TabGoesThroughTheButtonsInTheDefinitionsOrderAndRoundAgain) {
  ProgramWindow program;
  program.Show();
  const TForm1& form = program.Form();
  std::vector<const TButton*> buttons;
  for (const ProgramButton& button : kProgramButtons)
    buttons.push_back(form.*button.member);

  EXPECT_EQ(FocusedButtonOf(buttons), kProgramButtons[0].name) << "when the window opens";
  // Goes one stop past the last button to see the focus come round: with three buttons, stops 1, 2
  // and 3 expect buttons 1, 2 and 0.
  for (std::size_t stop = 1; stop <= kProgramButtons.size(); ++stop) {
    Press(program.Window(), Qt::Key_Tab);
    EXPECT_EQ(FocusedButtonOf(buttons), kProgramButtons[stop % kProgramButtons.size()].name);
  }
}

// A form that does not come from a definition, so that its buttons can be anything.
class HandMadeForm : public TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "THandMadeForm"; }
  PublishedMembers Published() override { return {}; }

  // The form takes over the new button, and the cast back holds because the component inserted is
  // the TButton made here. Call it before Show, which makes the widgets from what the form holds
  // by then.
  TButton& AddButton(const std::string& name, int left, int tab_order) {
    auto& button = static_cast<TButton&>(InsertComponent(std::make_unique<TButton>(this)));
    button.SetName(name);
    button.SetCaption(name);
    button.SetLeft(left);
    button.SetWidth(60);
    button.SetHeight(25);
    button.SetTabOrder(tab_order);
    return button;
  }
};

class HandMadeWindow : public testing::Test {
 protected:
  // Sizes the form and makes its widgets before asking for one. A window that stays inactive adds
  // a failure without stopping, since a function that returns a value cannot use the ASSERT
  // macros.
  QWidget& Show() {
    form_.SetWidth(300);
    form_.SetHeight(100);
    RealizeForm(form_, application_);
    QWidget& window = qt_backend::WidgetOf(form_);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
      ADD_FAILURE() << "the window did not become active";
    return window;
  }

  // The order matters: the application is built from the three members above it and the form from
  // the application, and they are destroyed in reverse.
  const EmbeddedResources no_resources_{{}};
  const std::unique_ptr<Backend> backend_ =
      qt_backend::MakeBackend("qt_backend_tests", [](std::string_view) {});
  const StoredForms no_forms_{no_resources_};
  TApplication application_{*backend_, no_resources_, no_forms_};
  HandMadeForm form_{&application_};
};

TEST_F(HandMadeWindow, TabOrderNotCreationOrderDecides) {
  // Created and placed left to right as Third, First, Second, with tab orders 2, 0, 1, so neither
  // creation order nor position gives the expected result.
  const std::vector<const TButton*> buttons = {&form_.AddButton("Third", 10, 2),
                                               &form_.AddButton("First", 80, 0),
                                               &form_.AddButton("Second", 150, 1)};
  QWidget& window = Show();

  EXPECT_EQ(FocusedButtonOf(buttons), "First") << "when the window opens";
  for (const char* next : {"Second", "Third", "First"}) {
    Press(window, Qt::Key_Tab);
    EXPECT_EQ(FocusedButtonOf(buttons), next);
  }
}

// An ampersand in a caption is shown as one and makes no key a shortcut for the button.
TEST_F(HandMadeWindow, AnAmpersandInACaptionIsNoAccelerator) {
  // Takes the focus at the start, so that a plain E does not go to the button under test.
  form_.AddButton("Focused", 10, 0);
  TButton& button = form_.AddButton("R&ed", 80, 1);
  int presses = 0;
  button.OnClick = [&presses](TObject*) { ++presses; };
  QWidget& window = Show();

  // Both ways an accelerator could be reached: Alt with the letter, and the letter alone.
  Press(window, Qt::Key_E, Qt::AltModifier);
  Press(window, Qt::Key_E);
  // An accelerator presses the button with a short delay, to show it going down.
  QTest::qWait(300);

  EXPECT_EQ(presses, 0);
  // Qt's way of writing an ampersand that is shown as one.
  EXPECT_EQ(qobject_cast<QPushButton*>(&qt_backend::WidgetOf(button))->text(), "R&&ed");
}

}  // namespace
