/*
 * Builds the program's form on the Qt backend and gives tests the widgets behind its controls,
 * along with the images those should show. Expected images start from picture colours and are laid
 * out with the area's current widget size and the window's own colour, so they follow the real
 * layout.
 */
#include "tests/backends/qt/ProgramWindow.h"

#include <QTest>
#include <stdexcept>

#include "app/AppResources.h"
#include "backends/qt/FormWidgetFace.h"
#include "backends/qt/QtBackend.h"
#include "backends/qt/WidgetFace.h"
#include "tests/backends/qt/ScreenPixels.h"

namespace qt_test {

// Members are initialised in the order the class declares them, so messages_ exists before the
// backend gets a function that appends to it.
ProgramWindow::ProgramWindow()
    : resources_(AppResourceFiles()),
      backend_(qt_backend::MakeBackend(
          "qt_backend_tests", [this](std::string_view text) { messages_.emplace_back(text); })),
      application_(*backend_, resources_, forms_) {
  application_.Initialize();
  // Sets form_, which is null until here and which the other methods dereference.
  application_.CreateForm(form_);
}

qt_backend::FormWindow& ProgramWindow::Window() const {
  return qt_backend::WindowOf(*form_);
}

QWidget& ProgramWindow::WindowOf(const TControl& control) const {
  return qt_backend::WidgetOf(control);
}

QPushButton& ProgramWindow::ButtonOf(const TButton& button) const {
  auto* push_button = qobject_cast<QPushButton*>(&WindowOf(button));
  if (push_button == nullptr)
    throw std::logic_error("a button's face is not a push button");
  return *push_button;
}

void ProgramWindow::Show() const {
  qt_backend::FormWindow& window = Window();
  window.show();
  window.activateWindow();
  // Waits because activation comes later, through the window system; without it, keys could be
  // sent before a button has the focus.
  if (!QTest::qWaitForWindowActive(&window))
    throw std::runtime_error("the window did not become active");
}

QColor ProgramWindow::WindowColour() const {
  return Window().palette().color(QPalette::Button);
}

QImage ProgramWindow::Showing(const TImage& image, const PictureColours& picture) const {
  return PictureOn(picture, WindowOf(image).size(), WindowColour());
}

QImage ProgramWindow::Showing(const TImage& image, const TBitmap& picture) const {
  return Showing(image, ColoursOfPicture(picture));
}

ProgramWindow::Areas ProgramWindow::After(const Presses& presses) const {
  const WindowShows shows = WindowAfter(presses);
  // A missing result becomes an empty picture, which leaves the whole area in the window's colour.
  return {Showing(*form_->Image1, shows.picture),
          Showing(*form_->Image2, shows.result.value_or(PictureColours{}))};
}

void ClickWithMouse(QWidget& button) {
  QWidget* window = button.window();
  // The event goes to the native window, so the point must be in window coordinates: a 75 by 25
  // button at (100, 200) is clicked at (137, 212). The window must have been shown before, as
  // windowHandle() is null until a native window exists.
  const QPoint middle = button.mapTo(window, button.rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
}

}  // namespace qt_test
