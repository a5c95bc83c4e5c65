#pragma once

#include "backends/qt/EventGuard.h"
#include "desktop/TApplication.h"
#include "desktop/TForm.h"

// Gives `form` and each control it owns a Qt face, inside the form's window. Presses are handed
// to `application.HandleEvent`; what escapes even that is held by `guard`.
void RealizeForm(TForm& form, TApplication& application, EventGuard& guard);
