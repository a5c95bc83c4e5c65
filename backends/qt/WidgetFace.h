#pragma once

#include <QPointer>
#include <QWidget>

#include "desktop/ControlFace.h"
#include "desktop/TControl.h"

namespace qt_backend {

// A control's face that is one widget. Qt deletes a widget's children with it, and the model
// deletes faces in its own order, so the widget is held weakly and deleted only if it still is.
class WidgetFace : public virtual ControlFace {
 public:
  // Takes `widget`, which is either a window or a child of the face's parent widget.
  WidgetFace(const TControl& control, QWidget* widget);
  ~WidgetFace() override;
  WidgetFace(const WidgetFace&) = delete;
  WidgetFace& operator=(const WidgetFace&) = delete;

  QWidget* GetWidget() const { return widget_.data(); }

  // Puts the widget at the control's bounds, relative to its parent's client area.
  void BoundsChanged() override;

 protected:
  const TControl& GetControl() const { return control_; }

 private:
  const TControl& control_;
  QPointer<QWidget> widget_;
};

// The widget that the Qt backend made for `control`; raises an Exception for a control that it
// has not realized, or whose widget is gone.
QWidget& WidgetOf(const TControl& control);

}  // namespace qt_backend
