// How a run ends before its normal end.  Every way unwinds to the program's
// entry (or a test harness) as an exception, so that there is one exit point
// and nothing is left behind in the process.
//
// - A failed file operation: the checked file layer throws FileError
//   (platform/files.h); photred's exit point shows it with showFatalError
//   and ends with its error number as the status.  Nothing is cleaned up,
//   so temporary files stay on disk.
// - A night that cannot be reduced: the run driver says why and throws
//   RunEnded{1}.
// - The end of the operator's input where an answer is required: InputEnded;
//   the run driver catches it and cleans up.
#pragma once

#include "platform/files.h"

namespace photred {

// The run ends with `status` after its message has been shown.
struct RunEnded {
  int status;
};

struct InputEnded {};

// showFatalError: photred's fatal input/output error report.
//
// Given:
//   error  the failed file operation
//
// Returned:
//   (value) the exit status: error.errorNumber
//
// Notes:
//   1) Writes fileErrorText(error) and CR LF on the console, on a row of its
//      own (after CR LF when the cursor is not in column 1), then
//      fileErrorWords(error) and CR LF on the next row, and flushes the
//      console.  The first row is the one a script may look for; the second
//      says the same in words.
int showFatalError(const FileError& error);

// inputEnded: throws InputEnded.
[[noreturn]] void inputEnded();

}  // namespace photred
