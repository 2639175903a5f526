// Dead-time correction of a count rate, paralyzable model: the observed rate
// N and the true rate x are related by N = x * exp(-x * tau).
#pragma once

#include <cstdint>

#include "common/real6.h"

namespace photred {

// Replaces `rate` (counts per second, observed) by the true rate for the dead
// time `deadTime` (seconds).  When the iteration does not converge in 50
// steps, or a trial rate leaves the Real6 range (a negative dead time),
// `rate` stays as observed, the bell sounds at once and `deadTimeFailures`
// grows by one.
void correctDeadTime(Real6 deadTime, HeldReal6& rate, std::int32_t& deadTimeFailures);

}  // namespace photred
