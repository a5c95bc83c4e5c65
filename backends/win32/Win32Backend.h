#pragma once

#include <windows.h>

#include <memory>

#include "desktop/Backend.h"
#include "desktop/TControl.h"

namespace win32_backend {

// The plain Win32 face of the layer. The backend must outlive every form it realizes.
std::unique_ptr<Backend> MakeBackend();
// The same, with messages handed to `messages` instead.
std::unique_ptr<Backend> MakeBackend(MessageSink messages);
// The same, showing the main window first as `show_command` (one of the SW_ values) asks, as
// whoever started the program does through WinMain: minimized, maximized, normal.
std::unique_ptr<Backend> MakeBackend(int show_command);

// The window behind `control`, which may since have been destroyed, as by the user closing it;
// raises an Exception for a control that the Win32 backend has not realized.
HWND WindowOf(const TControl& control);

}  // namespace win32_backend
