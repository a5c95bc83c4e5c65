#pragma once

#include "app/AppResources.h"
#include "app/Program.h"
#include "desktop/EmbeddedResources.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/ResourceOverride.h"

// Runs the program's entry logic on a backend without windows, from its own resources or from
// some replaced ones.
class HeadlessProgram {
 public:
  int Run() { return RunProgramOn(backend_, resources_); }

  RecordingBackend& GetBackend() { return backend_; }
  ResourceOverride& GetResources() { return resources_; }

 private:
  EmbeddedResources embedded_{AppResourceFiles()};
  ResourceOverride resources_{embedded_};
  RecordingBackend backend_;
};
