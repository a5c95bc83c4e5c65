#pragma once

#include "desktop/Exception.h"
#include "desktop/TControl.h"

class TApplication;
class TForm;

// Gives `form` and each control it owns a face from the application's backend, each brought to
// show what its control holds as soon as it is made, and orders the tab stops. Presses are handed
// to `application.HandleEvent`, inside the application's guard. Raises an Exception, before any
// face is made, for a control that no backend can show.
void RealizeForm(TForm& form, TApplication& application);

// What a backend raises when asked for the native face of a control it has not realized.
Exception NotRealizedError(const TControl& control);

// The face of `control` as the backend that made it knows it, a `Face`; raises NotRealizedError
// for a control that has no face of that kind.
template <class Face>
Face& FaceOf(const TControl& control) {
  auto* face = dynamic_cast<Face*>(control.GetFace());
  if (face == nullptr)
    throw NotRealizedError(control);
  return *face;
}
