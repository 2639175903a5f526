// The program's entry: the start-up screen, the file names, the two settings
// stages around the preparation of the observation file, the filter loop and
// the final clean-up.
#pragma once

#include <string_view>

#include "run/run_state.h"

namespace photred {

inline constexpr std::string_view kProgramVersion = "1.0.0";

// Runs photred on the installed console and file system with the command
// line's file names (`args` without the program name; missing ones are asked)
// and returns the exit status: 0 at the normal end, 1 when the input ended
// or the observation file cannot be reduced, the error number after a fatal
// input/output error.
int runPhotred(RunState& run, int argc, const char* const* argv);

// The start-up screen.
void showStartupScreen();

// Closes and erases the sample files created in this run, then closes the
// observation file and the report with all its text on disk.
void finishRun(RunState& run);

}  // namespace photred
