#pragma once

// The program from start to end on the global Application: prepares it, creates the main
// window and runs the message loop. Anything that escapes is shown to the user. Returns the
// exit code: 0 after the window was closed, 1 after a reported failure.
int RunProgram();
