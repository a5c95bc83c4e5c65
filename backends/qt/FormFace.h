#pragma once

#include "backends/qt/FormWindow.h"
#include "backends/qt/WidgetFace.h"
#include "desktop/TForm.h"

// A form's face: its own top-level window, whose title, colours and font are the form's.
class FormFace : public WidgetFace {
 public:
  explicit FormFace(const TForm& form);

  // The window has no parent widget, so it lives exactly as long as the face.
  FormWindow& GetWindow() const;

  void BoundsChanged() override;
  void ContentChanged() override;

 private:
  const TForm& GetForm() const;
};

// The window of a form that the Qt backend realized; raises an Exception for one it did not.
FormWindow& QtWindowOf(const TForm& form);
