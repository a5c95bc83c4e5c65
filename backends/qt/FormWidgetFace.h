#pragma once

#include <vector>

#include "backends/qt/FormWindow.h"
#include "backends/qt/WidgetFace.h"
#include "desktop/ControlFace.h"
#include "desktop/TForm.h"

namespace qt_backend {

// A form's face: its own top-level window, whose title, colours and font are the form's. Where the
// window system lets a program place its windows (not on Wayland), the window opens where it was
// stored, moved onto the work area of its screen by the layer's rule where it would not fit.
class FormWidgetFace final : public WidgetFace, public FormFace {
 public:
  explicit FormWidgetFace(const TForm& form);

  // The window has no parent widget, so it lives exactly as long as the face.
  FormWindow& GetWindow() const;

  void BoundsChanged() override;
  void ContentChanged() override;
  void OrderTabStops(const std::vector<const TControl*>& stops) override;

 private:
  const TForm& GetForm() const;
};

// The window of a form that the Qt backend realized; raises an Exception for one it did not.
FormWindow& WindowOf(const TForm& form);

}  // namespace qt_backend
