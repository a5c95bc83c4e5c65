#include <memory>

#include "app/AppResources.h"
#include "app/Program.h"
#include "backends/web/WebBackend.h"
#include "desktop/EmbeddedResources.h"

// The page starts the program once its module is loaded. The window's events come while
// RunProgramOn waits in the backend's loop, so everything here lives as long as the page.
int main() {
  const EmbeddedResources resources(AppResourceFiles());
  const std::unique_ptr<Backend> backend = web_backend::MakeBackend();
  return RunProgramOn(*backend, resources);
}
