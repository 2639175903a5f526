// Dead-time correction of one count rate, used by every pass on the rate of
// each integration it takes: the paralyzable model N = x * exp(-x * tau) is
// inverted by a rising iteration that adds the residual to the trial rate.
#include "sky/dead_time.h"

#include <cmath>

#include "common/extended_exp.h"
#include "platform/console.h"

namespace photred {
namespace {

constexpr int kMaxSteps = 50;
constexpr long double kTolerance = 0.01L;  // counts per second, absolute

}  // namespace

// Takes the channel's dead time (s) and the observed rate (counts/s); gives
// the true rate in `rate`, or leaves it as observed, rings the bell and
// counts one failure when no step comes within the tolerance.  A trial rate
// that leaves the Real6 range (a negative dead time makes it run away) is a
// correction that did not converge.
void correctDeadTime(Real6 deadTime, HeldReal6& rate, std::int32_t& deadTimeFailures) {
  // The working values are held in registers, rounded as stored values.
  const long double observed = rate;
  const long double tau = deadTime;
  bool converged = false;
  try {
    HeldReal6 x = observed;  // trial true rate
    HeldReal6 d = 0.0L;      // residual |N - modelled rate|
    for (std::int16_t step = 1; step <= kMaxSteps && !converged; ++step) {
      x = x + d;
      const HeldReal6 modelled = x * extendedExp(-(x * tau));
      d = std::fabs(observed - modelled);
      converged = d <= kTolerance;
    }
    if (converged) rate = x;  // the trial value that passed, not x + d
  } catch (const Real6RangeError&) {
    converged = false;
  }
  if (converged) return;
  console().write("\a");
  console().flush();
  ++deadTimeFailures;
}

}  // namespace photred
