#include "backends/qt/FormWidgetFace.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstddef>
#include <optional>

#include "backends/qt/FormAppearance.h"
#include "backends/qt/QtText.h"
#include "desktop/Exception.h"
#include "desktop/Placement.h"

namespace qt_backend {

namespace {

ScreenRect ScreenRectOf(const QRect& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// The screen that holds the most of the stored window, as the window manager would say it is on.
const QScreen* ScreenHolding(const QRect& outer) {
  const QScreen* holding = nullptr;
  qint64 most = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->geometry().intersected(outer);
    const qint64 area = qint64{shared.width()} * shared.height();
    if (area > most) {
      holding = screen;
      most = area;
    }
  }
  return holding;
}

// The work area of the screen that the window was stored on, or of the main screen where it was
// stored on none that is there now; none on Wayland, where the compositor places the window.
std::optional<QRect> WorkAreaFor(const QRect& outer) {
  if (QGuiApplication::platformName().startsWith(u"wayland"))
    return std::nullopt;
  const QScreen* screen = ScreenHolding(outer);
  if (screen == nullptr)
    screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return std::nullopt;
  return screen->availableGeometry();
}

// The stored bounds are the window's outer ones, frame included, and so is what is placed.
QRect Placed(const QRect& outer) {
  const std::optional<QRect> work_area = WorkAreaFor(outer);
  if (!work_area)
    return outer;
  const ScreenRect placed = PlaceOnWorkArea(ScreenRectOf(outer), ScreenRectOf(*work_area));
  return {placed.left, placed.top, placed.width, placed.height};
}

}  // namespace

FormWidgetFace::FormWidgetFace(const TForm& form) : WidgetFace(form, new FormWindow) {
  GetWindow().setAutoFillBackground(true);
}

FormWindow& FormWidgetFace::GetWindow() const {
  return static_cast<FormWindow&>(*GetWidget());
}

const TForm& FormWidgetFace::GetForm() const {
  return static_cast<const TForm&>(GetControl());
}

void FormWidgetFace::BoundsChanged() {
  const TForm& form = GetForm();
  GetWindow().SetOuterBounds(
      Placed(QRect(form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight())));
}

// Tab's round is Qt's focus chain; the focus set now is the one the window opens with.
void FormWidgetFace::OrderTabStops(const std::vector<const TControl*>& stops) {
  for (std::size_t i = 1; i < stops.size(); ++i)
    QWidget::setTabOrder(&WidgetOf(*stops[i - 1]), &WidgetOf(*stops[i]));
  if (!stops.empty())
    WidgetOf(*stops.front()).setFocus();
}

void FormWidgetFace::ContentChanged() {
  const TForm& form = GetForm();
  FormWindow& window = GetWindow();
  window.setWindowTitle(ToQString(form.GetCaption()));
  window.setBackgroundRole(RoleOf(form.GetColor()));
  window.setForegroundRole(RoleOf(form.GetFont().Color));
  window.setFont(FontOf(form.GetFont()));
}

FormWindow& WindowOf(const TForm& form) {
  auto* window = dynamic_cast<FormWindow*>(&WidgetOf(form));
  if (window == nullptr)
    throw Exception("The form '" + form.GetName() + "' has a face that is not a window.");
  return *window;
}

}  // namespace qt_backend
