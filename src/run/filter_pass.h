// One filter pass: the sky of both channels averaged, the comparison star
// smoothed, the program star reduced into the report, with the messages for
// a missing sky or comparison star and the dead-time summary.
#pragma once

#include "run/run_state.h"

namespace photred {

// runFilterPass: reduces one filter, showing its progress on one status row.
//
// Given:
//   run  prepared (the night, the report, the settings, the night's facts),
//        chosenFilter 0..15
//
// Returned:
//   run  the sample files written and open for reading (COMP.TMP only when
//        both skies gave samples); the filter's section in the report, on
//        disk (nothing when it has no sky, no comparison or no program star)
//
// Throws:
//   FileError of any file of the run.
//
// Notes:
//   1) The screen shows "Averaging SKY Observations ...", then "Averaging
//      COMPARISON STAR Observations ..." and "Reducing the Data ..." with
//      the counts, or the message of a missing sky or comparison star; a
//      bell for each failed dead-time correction at once, as its
//      integration is taken; their count at the end.
void runFilterPass(RunState& run);

}  // namespace photred
