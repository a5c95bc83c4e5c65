#include <windows.h>

#include <memory>

#include "app/Program.h"
#include "backends/win32/Win32Backend.h"
#include "backends/win32/Win32Resources.h"

// The program takes no arguments; its window opens as whoever started it asks, as minimized.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
  const win32_backend::Win32Resources resources;
  const std::unique_ptr<Backend> backend = win32_backend::MakeBackend(show_command);
  return RunProgramOn(*backend, resources);
}
