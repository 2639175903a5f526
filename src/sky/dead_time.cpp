// Dead-time correction of count rates, used by every pass on the rate of
// each integration it takes: the paralyzable model N = x * exp(-x * tau) is
// inverted by a rising iteration that adds the residual to the trial rate.
#include "sky/dead_time.h"

#include <cassert>
#include <cmath>

#include "common/extended_exp.h"

namespace photred {
namespace {

constexpr int kMaxSteps = 50;
constexpr long double kTolerance = 0.01L;  // counts per second, absolute

enum class LaneState { Running, Converged, Failed };

// The iteration of one rate; its working values are held in registers,
// rounded as stored values.
struct Lane {
  long double observed = 0.0L;  // counts per second
  HeldReal6 x;                  // trial true rate, counts per second
  HeldReal6 d;                  // residual |N - modelled rate|, counts per second
  LaneState state = LaneState::Running;
};

// One step of a running lane: x := x + d, then the residual of the model at
// x.  A trial rate that leaves the Real6 range (a negative dead time makes it
// run away) is a correction that did not converge.
void step(Lane& lane, long double tau) {
  try {
    lane.x = lane.x + lane.d;
    const HeldReal6 modelled = lane.x * extendedExp(-(lane.x * tau));
    lane.d = std::fabs(lane.observed - modelled);
    if (lane.d <= kTolerance) lane.state = LaneState::Converged;
  } catch (const Real6RangeError&) {
    lane.state = LaneState::Failed;
  }
}

}  // namespace

// The passing trial value is the result, not x + d.
void correctDeadTimes(Real6 deadTime, HeldReal6* rates, int count, bool* converged) {
  assert(count >= 0 && count <= kMaxCorrectedTogether);
  const long double tau = deadTime;
  Lane lanes[kMaxCorrectedTogether];
  for (int i = 0; i < count; ++i) {
    lanes[i].observed = rates[i];
    lanes[i].x = rates[i];
  }
  int running = count;
  for (int n = 1; n <= kMaxSteps && running > 0; ++n) {
    for (int i = 0; i < count; ++i) {
      if (lanes[i].state != LaneState::Running) continue;
      step(lanes[i], tau);
      if (lanes[i].state != LaneState::Running) --running;
    }
  }
  for (int i = 0; i < count; ++i) {
    converged[i] = lanes[i].state == LaneState::Converged;
    if (converged[i]) rates[i] = lanes[i].x;
  }
}

bool correctDeadTime(Real6 deadTime, HeldReal6& rate) {
  bool converged = false;
  correctDeadTimes(deadTime, &rate, 1, &converged);
  return converged;
}

}  // namespace photred
