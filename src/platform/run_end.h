// How a run ends before its normal end.  Both ways unwind to the program's
// entry (or a test harness) as exceptions, so that there is one exit point and
// nothing is left behind in the process.
//
// - A fatal input/output error: "Runtime error N at LOCATION." on the console
//   and exit status N (the system's error number).  Nothing is cleaned up, so
//   temporary files stay on disk.
// - The end of the operator's input where an answer is required: the run
//   driver catches InputEnded and cleans up.
#pragma once

#include <string_view>

namespace photred {

struct RunEnded {
  int status;
};

struct InputEnded {};

// Writes "Runtime error N at OPERATION NAME." on a row of its own and throws
// RunEnded{N}.  A non-positive N (no error number known) is reported as EIO.
[[noreturn]] void fatalIoError(int errorNumber, std::string_view operation, std::string_view fileName);

// Throws InputEnded.
[[noreturn]] void inputEnded();

}  // namespace photred
