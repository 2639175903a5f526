// Placeholder until the passes exist.
#include "run/filter_pass.h"

namespace photred {

void runFilterPass(RunState&) {}

}  // namespace photred
