#include <memory>

#include "app/AppResources.h"
#include "app/Program.h"
#include "platform/EmbeddedResources.h"
#include "platform/TApplication.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  const EmbeddedResources resources(AppResourceFiles());
  const std::unique_ptr<Backend> backend = MakeQtBackend(argc, argv);
  TApplication application(*backend, resources);
  Application = &application;
  const int exit_code = RunProgram();
  Application = nullptr;
  return exit_code;
}
