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

// The most rates correctDeadTimes takes at once.
inline constexpr int kMaxCorrectedTogether = 8;

// Corrects rates[0..count-1] (count <= kMaxCorrectedTogether) for the same
// dead time as correctDeadTime does, each with the same result, but without
// the bell: converged[i] is false where rate i stays as observed.  The
// iterations are independent and run side by side, so that the processor
// overlaps their chains of arithmetic.
void correctDeadTimes(Real6 deadTime, HeldReal6* rates, int count, bool* converged);

// The bell and the count of one correction that did not converge.
void reportDeadTimeFailure(std::int32_t& deadTimeFailures);

}  // namespace photred
