#include "backends/qt/FormWidgetFace.h"

#include <cstddef>

#include "backends/qt/FormAppearance.h"
#include "backends/qt/QtText.h"
#include "desktop/Exception.h"

namespace qt_backend {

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
      QRect(form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight()));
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
