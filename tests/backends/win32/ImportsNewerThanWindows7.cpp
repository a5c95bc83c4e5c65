#include <windows.h>

// Imports GetDpiForWindow, which came with Windows 10 1607: the imports check must refuse it.
int main() {
  return static_cast<int>(GetDpiForWindow(GetDesktopWindow()));
}
