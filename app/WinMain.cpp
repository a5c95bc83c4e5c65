#include <windows.h>

#include <memory>

#include "app/Program.h"
#include "backends/win32/Win32Backend.h"
#include "backends/win32/Win32Resources.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

// The program takes no arguments; its window opens as whoever started it asks, as minimized.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
  const win32_backend::Win32Resources resources;
  const std::unique_ptr<Backend> backend = win32_backend::MakeBackend(show_command);
  const StoredForms forms(resources);
  TApplication application(*backend, resources, forms);
  Application = &application;
  const int exit_code = RunProgram();
  Application = nullptr;
  return exit_code;
}
