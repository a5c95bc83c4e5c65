#pragma once

namespace qt_backend {

// Raises an Exception unless Qt has somewhere to open windows: without one it would abort.
void RequireDisplay(int argc, char** argv);

}  // namespace qt_backend
