#include <memory>

#include "app/AppResources.h"
#include "app/Program.h"
#include "backends/qt/QtBackend.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

int main(int argc, char** argv) {
  const EmbeddedResources resources(AppResourceFiles());
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend(argc, argv);
  const StoredForms forms(resources);
  TApplication application(*backend, resources, forms);
  Application = &application;
  const int exit_code = RunProgram();
  Application = nullptr;
  return exit_code;
}
