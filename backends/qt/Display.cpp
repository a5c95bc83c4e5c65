#include "backends/qt/Display.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "desktop/Exception.h"

namespace qt_backend {

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Naming a platform plugin is a choice Qt honours even without a display.
bool NamesPlatform(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "-platform" || argument == "--platform")
      return true;
  }
  return false;
}

}  // namespace

void RequireDisplay(int argc, char** argv) {
  constexpr std::array kDisplayVariables{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  for (const char* variable : kDisplayVariables) {
    if (IsSet(variable))
      return;
  }
  if (NamesPlatform(argc, argv))
    return;
  throw Exception(
      "No display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start the "
      "program from a desktop session (over ssh, connect with 'ssh -X').");
}

}  // namespace qt_backend
