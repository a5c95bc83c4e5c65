#pragma once

#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/qt/EventGuard.h"

// Gives `form` and each control it owns a Qt face, inside the form's window. Presses are handed
// to `application.HandleEvent`; what escapes even that is held by `guard`.
void RealizeForm(TForm& form, TApplication& application, EventGuard& guard);
