/*
 * Copies a form's bounds, caption, colours and font into its own top-level window, reading them
 * afresh at each change notice.
 */
#include "backends/qt/FormFace.h"

#include "backends/qt/FormAppearance.h"
#include "backends/qt/QtText.h"
#include "desktop/Exception.h"

FormFace::FormFace(const TForm& form) : WidgetFace(form, new FormWindow) {
  // Makes Qt fill the window with the background role that ContentChanged sets.
  GetWindow().setAutoFillBackground(true);
}

FormWindow& FormFace::GetWindow() const {
  return static_cast<FormWindow&>(*GetWidget());
}

const TForm& FormFace::GetForm() const {
  return static_cast<const TForm&>(GetControl());
}

void FormFace::BoundsChanged() {
  const TForm& form = GetForm();
  // Outer bounds: a width of 300 with side frames totalling 10 leaves a client width of 290.
  GetWindow().SetOuterBounds(
      QRect(form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight()));
}

void FormFace::ContentChanged() {
  const TForm& form = GetForm();
  FormWindow& window = GetWindow();
  window.setWindowTitle(ToQString(form.GetCaption()));
  window.setBackgroundRole(RoleOf(form.GetColor()));
  window.setForegroundRole(RoleOf(form.GetFont().Color));
  window.setFont(FontOf(form.GetFont()));
}

FormWindow& QtWindowOf(const TForm& form) {
  // Unlike GetWindow, this cannot assume the widget's type, so the cast is checked.
  auto* window = dynamic_cast<FormWindow*>(&QtWidgetOf(form));
  if (window == nullptr)
    throw Exception("The form '" + form.GetName() + "' has a face that is not a window.");
  return *window;
}
