// The run driver's own questions: another report name while the report would
// be the observation file or a sample file, and the filter loop with its
// question whether more filters are to be reduced.
#pragma once

#include <string>

#include "run/run_state.h"

namespace photred {

// Tells whether the report would be the observation file.
//
// Given:
//   inputName, outputName  the two file names as the run uses them
// Returned:
//   (function)  true when the names are equal, or both name one existing
//               file (device and inode), however each is spelt
bool sameFile(const std::string& inputName, const std::string& outputName);

// Asks for another report name while the report would be the input file or
// a sample file, each with its own warning.
//
// Given:
//   run         inputName, and the outputName asked or given
//   row         the screen row of the output name's prompt or echo
// Returned:
//   run         outputName, neither the input nor a sample file
// Throws:
//   InputEnded when the input ends.
void refuseSameFile(RunState& run, int row);

// Tells whether a name is that of a sample file.
//
// Given:
//   name  a file name as the run uses it
// Returned:
//   (function)  true when it names SKYA.TMP, SKYB.TMP or COMP.TMP in the
//               current directory, under any spelling of that directory, in
//               any letter case
// Notes:
//   Every filter pass creates those files anew: an observation file or a
//   report under such a name would be overwritten and then erased.
bool namesSampleFile(const std::string& name);

// Runs filter after filter: the filter asked, its pass, and the question
// whether more filters are to be reduced, until the answer is no (or the
// input ends at that question).
//
// Given:
//   run  prepared: the night open and its facts taken, the report open, the
//        settings asked
// Returned:
//   run  the report holds a section for every filter that reduced anything;
//        the sample files of the last passes are open for reading
// Throws:
//   InputEnded when the input ends at another question; RunEnded after the
//   fatal report when a file operation fails.
void runFilterLoop(RunState& run);

}  // namespace photred
