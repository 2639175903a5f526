// The run driver's own questions: another report name while the report would
// be the observation file or a sample file, and the filter loop with its
// question whether more filters are to be reduced.
#pragma once

#include <string>

#include "run/run_state.h"

namespace photred {

// True when the names are equal, or both name one existing file (device and
// inode), however each is spelt.
bool sameFile(const std::string& inputName, const std::string& outputName);

// Asks for another report name while run.outputName is the input file or a
// sample file (each with its own warning);
// `row` is the row of the output name's prompt or echo.
void refuseSameFile(RunState& run, int row);

// True when `name` names one of the sample files (SKYA.TMP, SKYB.TMP,
// COMP.TMP in the current directory, under any spelling of that directory,
// in any letter case), which every filter pass creates anew: an observation
// file or a report under such a name would be overwritten and then erased.
bool namesSampleFile(const std::string& name);

// Filter after filter until the operator answers that no more are to be
// reduced (or the input ends at that question).
void runFilterLoop(RunState& run);

}  // namespace photred
