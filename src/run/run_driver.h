// The program's entry: the start-up screen, the file names, the two settings
// stages around the preparation of the observation file, the filter loop and
// the final clean-up.
#pragma once

#include <string_view>

#include "run/run_state.h"

namespace photred {


// runPhotred: runs photred on the installed console and file system.
//
// Given:
//   run         a fresh run state
//   argc, argv  the command line's file names, without the program's name
//               (the input, then the report; missing ones are asked)
//
// Returned:
//   the exit status: 0 at the normal end, 1 when the input ended or the
//   observation file cannot be reduced, the error number after a fatal
//   input/output error.
int runPhotred(RunState& run, int argc, const char* const* argv);

// showStartupScreen: clears the screen and shows the start-up screen.
void showStartupScreen();

// finishRun: ends the run.
//
// Given:
//   run  at its end, or stopped because the input ended
//
// Returned:
//   run  the sample files this run created closed and erased, then the
//        observation file closed and the report closed with all its text on
//        disk
//
// Throws:
//   FileError "close", "erase" or "write".
void finishRun(RunState& run);

}  // namespace photred
