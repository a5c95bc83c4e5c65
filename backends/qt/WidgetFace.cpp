#include "backends/qt/WidgetFace.h"

#include "desktop/Exception.h"

WidgetFace::WidgetFace(const TControl& control, QWidget* widget)
    : control_(control), widget_(widget) {}

WidgetFace::~WidgetFace() {
  delete widget_.data();
}

void WidgetFace::BoundsChanged() {
  if (widget_) {
    widget_->setGeometry(control_.GetLeft(), control_.GetTop(), control_.GetWidth(),
                         control_.GetHeight());
  }
}

QWidget& QtWidgetOf(const TControl& control) {
  const auto* face = dynamic_cast<const WidgetFace*>(control.GetFace());
  if (face == nullptr || face->GetWidget() == nullptr) {
    throw Exception("The control '" + control.GetName() +
                    "' has no window yet: create its form through the application first.");
  }
  return *face->GetWidget();
}
