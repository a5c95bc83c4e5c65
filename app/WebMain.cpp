#include <memory>

#include "app/AppResources.h"
#include "app/Program.h"
#include "backends/web/WebBackend.h"
#include "desktop/EmbeddedResources.h"

namespace {

void EndProgram();

// What the running program uses. The browser's event loop, which the page's events come from,
// goes on after main has returned, so all of it lives here, as long as the loop.
struct RunningProgram {
  const EmbeddedResources resources{AppResourceFiles()};
  const std::unique_ptr<Backend> backend = web_backend::MakeBackend(EndProgram);
  const ProgramApplication application{*backend, resources};
};

std::unique_ptr<RunningProgram> program;

void EndProgram() {
  FinishProgram();
  program.reset();
}

}  // namespace

// The page starts the program once its module is loaded.
int main() {
  program = std::make_unique<RunningProgram>();
  const int exit_code = RunProgram();
  if (exit_code != 0)
    program.reset();
  return exit_code;
}
