/*
 * Ties a control to one widget that Qt may delete before the face does, so each use first allows
 * for its being gone.
 */
#include "backends/qt/WidgetFace.h"

#include "desktop/RealizeForm.h"

namespace qt_backend {

WidgetFace::WidgetFace(const TControl& control, QWidget* widget)
    : control_(control), widget_(widget) {}

WidgetFace::~WidgetFace() {
  // Null where the parent widget went first, and deleting null does nothing.
  delete widget_.data();
}

void WidgetFace::BoundsChanged() {
  if (widget_) {
    widget_->setGeometry(control_.GetLeft(), control_.GetTop(), control_.GetWidth(),
                         control_.GetHeight());
  }
}

QWidget& WidgetOf(const TControl& control) {
  QWidget* widget = FaceOf<const WidgetFace>(control).GetWidget();
  // A face can outlive its widget, so finding the face is not enough.
  if (widget == nullptr)
    throw NotRealizedError(control);
  return *widget;
}

}  // namespace qt_backend
