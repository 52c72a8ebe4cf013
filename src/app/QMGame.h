#pragma once
// The program: sets up directories, the clock and logging from the command line, creates the
// window and the device with the game's callbacks, runs the main loop and releases the game's
// objects in order at the end.
#include "app/CommandLine.h"

namespace app {

// Runs the game; returns the program's exit status (see CommandLine.h).
int RunGame(const Options& options);

}  // namespace app
