// The settings dialogue, in two stages around the preparation of the
// observation file; and the operator's side of the run: the same-name check
// for the report and the filter loop.
#pragma once

#include "common/run_settings.h"
#include "run/run_state.h"

namespace photred {

// First stage: the solar time correction and both dead times.
void askCorrections(RunSettings& settings);
// Second stage: the main and comparison star numbers and the smoothing width.
void askStarsAndWindow(RunSettings& settings);

// Asks for another report name while run.outputName names the input file;
// `row` is the row of the output name's prompt or echo.
void refuseSameFile(RunState& run, int row);

// Filter after filter until the operator answers that no more are to be reduced.
void runFilterLoop(RunState& run);

}  // namespace photred
