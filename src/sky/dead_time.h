// Dead-time correction of a count rate, paralyzable model: the observed rate
// N and the true rate x are related by N = x * exp(-x * tau).  A correction
// that does not converge is no error: the rate stays as observed, and the
// failure goes to the filter pass's DeadTimeFailures, which counts it and
// tells the run layer (which rings the bell); nothing here touches the screen.
#pragma once

#include <cstdint>

#include "common/real6.h"

namespace photred {

// Where the failed corrections of one filter pass go.
struct DeadTimeFailures {
  std::int32_t count = 0;        // corrections of this filter pass that did not converge
  void (*announce)() = nullptr;  // called at each failure (the run layer's bell); none when null
};

// noteDeadTimeFailure: one more correction that did not converge.
//
// Returned:
//   failures  count one more, and announce called at once (when set)
inline void noteDeadTimeFailure(DeadTimeFailures& failures) {
  ++failures.count;
  if (failures.announce != nullptr) failures.announce();
}

// correctDeadTime: corrects one rate for dead time.
//
// Given:
//   deadTime  seconds
//   rate      counts per second, as observed
//
// Returned:
//   rate      the true rate (counts per second) when the iteration converged
//             within 50 steps; otherwise unchanged
//   (value)   false when it did not converge, or a trial rate left the Real6
//             range (as a negative dead time makes it)
bool correctDeadTime(Real6 deadTime, HeldReal6& rate);

// The most rates correctDeadTimes takes at once.
inline constexpr int kMaxCorrectedTogether = 8;

// correctDeadTimes: corrects several rates for the same dead time at once.
//
// Given:
//   deadTime  seconds
//   rates     rates[0..count-1], counts per second, as observed
//   count     0..kMaxCorrectedTogether
//
// Returned:
//   rates      each as correctDeadTime gives it alone
//   converged  converged[i] false where rate i stays as observed
//
// Notes:
//   1) The iterations are independent and run side by side, so that the
//      processor overlaps their chains of arithmetic; nothing is announced
//      here.
void correctDeadTimes(Real6 deadTime, HeldReal6* rates, int count, bool* converged);

}  // namespace photred
