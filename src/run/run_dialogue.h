// The run driver's own questions: another report name while the report would
// be the observation file or a sample file (the rules of names are
// entry/file_names.h's), and the filter loop with its question whether more
// filters are to be reduced.
#pragma once

#include "run/run_state.h"

namespace photred {

// refuseSameFile: asks for another report name while the report would be
// the input file or a sample file, each with its own warning.
//
// Given:
//   run  inputName, and the outputName asked or given
//   row  the screen row of the output name's prompt or echo
//
// Returned:
//   run  outputName, neither the input nor a sample file
//
// Throws:
//   InputEnded at the end of the input.
void refuseSameFile(RunState& run, int row);

// runFilterLoop: filter after filter: the filter asked, its pass, and the
// question whether more filters are to be reduced, until the answer is no
// (or the input ends at that question).
//
// Given:
//   run  prepared: the night open and its facts taken, the report open, the
//        settings asked
//
// Returned:
//   run  the report holds a section for every filter that reduced anything;
//        the sample files of the last passes are open for reading
//
// Throws:
//   InputEnded at the end of the input at another question; FileError of any
//   file of the run.
void runFilterLoop(RunState& run);

}  // namespace photred
