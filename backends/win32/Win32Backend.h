#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

#include "desktop/Backend.h"
#include "desktop/TControl.h"

// Where the backend sends what it would otherwise show in a modal message box.
using MessageSink = std::function<void(std::string_view text)>;

// The plain Win32 face of the layer. The backend must outlive every form it realizes.
std::unique_ptr<Backend> MakeWin32Backend();
// The same, with messages handed to `messages` instead, so that nothing waits for a person.
std::unique_ptr<Backend> MakeWin32Backend(MessageSink messages);

// The window behind `control`, or null when the Win32 backend has not realized it.
HWND Win32WindowOf(const TControl& control);
