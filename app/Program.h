#pragma once

#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

// The program from start to end on the global Application: prepares it, creates the main
// window and runs the message loop. Anything that escapes is shown to the user. Returns the
// exit code: 0 after the window was closed, 1 after a reported failure. Where the loop goes on
// after it has returned (a browser's), 0 says that the window is shown.
int RunProgram();
// Where the loop went on after RunProgram: the rest of the program once the loop has ended,
// which shows what ended it. Returns the exit code, as RunProgram does.
int FinishProgram();

class Backend;
class ResourceStore;

// The program's application on `backend`, its windows made from the definitions in
// `resources`: the global Application while it lives, and neither it nor Form1 points anywhere
// afterwards.
class ProgramApplication {
 public:
  ProgramApplication(Backend& backend, const ResourceStore& resources);
  ProgramApplication(const ProgramApplication&) = delete;
  ProgramApplication& operator=(const ProgramApplication&) = delete;
  ~ProgramApplication();

 private:
  StoredForms forms_;
  TApplication application_;
};

// The whole program on `backend`, its windows made from the definitions in `resources`.
// Returns RunProgram's exit code.
int RunProgramOn(Backend& backend, const ResourceStore& resources);
