#pragma once

// The program from start to end on the global Application: prepares it, creates the main
// window and runs the message loop. Anything that escapes is shown to the user. Returns the
// exit code: 0 after the window was closed, 1 after a reported failure.
int RunProgram();

class Backend;
class ResourceStore;

// The whole program on `backend`, its windows made from the definitions in `resources`: the
// global Application lives for the run, and neither it nor Form1 points anywhere afterwards.
// Returns RunProgram's exit code.
int RunProgramOn(Backend& backend, const ResourceStore& resources);
