// One filter pass: the sky of both channels averaged, the comparison star
// smoothed, the program star reduced into the report, with the messages for
// a missing sky or comparison star and the dead-time summary.
#pragma once

#include "run/run_state.h"

namespace photred {

// Reduces run.chosenFilter.
void runFilterPass(RunState& run);

}  // namespace photred
