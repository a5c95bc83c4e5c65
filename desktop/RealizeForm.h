#pragma once

#include "desktop/Exception.h"

class TApplication;
class TControl;
class TForm;

// Gives `form` and each control it owns a face from the application's backend, and orders the
// tab stops. Presses are handed to `application.HandleEvent`, inside the application's guard.
// Raises an Exception, before any face is made, for a control that no backend can show.
void RealizeForm(TForm& form, TApplication& application);

// What a backend raises when asked for the native face of a control it has not realized.
Exception NotRealizedError(const TControl& control);
