#include <memory>

#include "app/AppResources.h"
#include "app/Program.h"
#include "backends/qt/QtBackend.h"
#include "desktop/EmbeddedResources.h"

// The program takes no arguments: all but its name are ignored, and none reach Qt.
int main(int argc, char** argv) {
  const EmbeddedResources resources(AppResourceFiles());
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend(argc > 0 ? argv[0] : "");
  return RunProgramOn(*backend, resources);
}
