#pragma once

#include "app/AppResources.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/ResourceOverride.h"

// Runs the program's entry logic on a backend without windows, from its own resources or from
// some replaced ones.
class HeadlessProgram {
 public:
  int Run() {
    TApplication application(backend_, resources_, forms_);
    Application = &application;
    const int exit_code = RunProgram();
    Application = nullptr;
    Form1 = nullptr;
    return exit_code;
  }

  RecordingBackend& GetBackend() { return backend_; }
  ResourceOverride& GetResources() { return resources_; }

 private:
  EmbeddedResources embedded_{AppResourceFiles()};
  ResourceOverride resources_{embedded_};
  StoredForms forms_{resources_};
  RecordingBackend backend_;
};
