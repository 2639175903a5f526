// Dead-time correction: the step at which the iteration stops, the value it
// gives against the exact root of N = x exp(-x tau), the tolerance boundary,
// and what a correction that does not converge leaves behind: the observed
// rate, a note where the failures go, and nothing on the screen.
#include "sky/dead_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_console.h"

namespace photred {
namespace {

// The trial rates of the rising iteration, as far as 60 steps, held as Real6
// between steps: the first step whose residual is within 0.01 counts per
// second and its trial rate.  Step 0 when none is, or the values run out of
// range.
struct Iteration {
  int passingStep = 0;
  Real6 trial;
};

Iteration iterate(Real6 observed, Real6 deadTime) {
  Iteration it;
  try {
    Real6 residual = 0.0L;
    Real6 trial = observed;
    for (int step = 1; step <= 60; ++step) {
      trial = trial + residual;
      Real6 modelled = trial * std::exp(-(trial * deadTime));
      residual = std::fabs(observed - modelled);
      if (residual <= 0.01L) return Iteration{step, trial};
    }
  } catch (const Real6RangeError&) {
  }
  return it;
}

// The root of N = x exp(-x tau) below 1/tau, by bisection in long double
// (x exp(-x tau) rises on [0, 1/tau]).  Precondition: N tau <= 1/e.
long double exactRoot(long double observed, long double deadTime) {
  long double low = 0.0L, high = 1.0L / deadTime;
  for (int i = 0; i < 200; ++i) {
    long double middle = (low + high) / 2;
    (middle * std::exp(-middle * deadTime) < observed ? low : high) = middle;
  }
  return low;
}

// The fake console stands by to show that the correction writes nothing.
class DeadTime : public ::testing::Test {
 protected:
  test::FakeConsole screen;
  ConsoleScope scope{screen};
};

struct Case {
  const char* what;
  long double rate;      // counts per second, observed
  long double deadTime;  // seconds
  int passingStep;       // 0: no step passes within 60, or the values run out of range
  long double about;     // corrected rate, counts per second, when it converges
};

TEST_F(DeadTime, StopsAtTheFirstStepWithinTheToleranceAndGivesThatTrial) {
  const Case cases[] = {
      {"100000 cps at 50 ns", 100000.0L, 50e-9L, 4, 100503.78L},
      {"100000 cps at 1 us", 100000.0L, 1e-6L, 10, 111832.55L},
      {"no dead time", 5000.0L, 0.0L, 1, 5000.0L},
      {"no counts", 0.0L, 1e-6L, 1, 0.0L},
      {"the 50th step still counts", 314500.0L, 1e-6L, 50, 539314.10L},
      {"316000 at 1 us needs 51 steps", 316000.0L, 1e-6L, 51, 0.0L},
      {"350000 at 1 us rises too slowly", 350000.0L, 1e-6L, 0, 0.0L},
      {"1000000 at 1 us lies above 1/(e tau)", 1000000.0L, 1e-6L, 0, 0.0L},
      {"a negative dead time runs out of range", 1000.0L, -1e-3L, 0, 0.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Real6 observed = c.rate;
    const Iteration expected = iterate(observed, c.deadTime);
    ASSERT_EQ(expected.passingStep, c.passingStep);
    HeldReal6 rate = observed;
    const bool converged = correctDeadTime(c.deadTime, rate);
    if (c.passingStep >= 1 && c.passingStep <= 50) {
      EXPECT_TRUE(converged);
      EXPECT_TRUE(sameStored(rate, expected.trial));
      EXPECT_NEAR(static_cast<double>(rate), static_cast<double>(c.about), 0.005);
    } else {
      EXPECT_FALSE(converged);
      EXPECT_TRUE(sameStored(rate, observed));
    }
  }
  EXPECT_EQ(screen.transcript, "");
}

TEST_F(DeadTime, ConvergedRatesLieAtOrBelowTheExactRootWithinTheTolerance) {
  const long double oneRounding = std::ldexp(1.0L, -39);
  const struct {
    long double rate, deadTime;
  } cases[] = {{100000.0L, 50e-9L}, {100000.0L, 1e-6L}, {250000.0L, 1e-6L}, {314500.0L, 1e-6L},
               {2000.0L, 3e-8L},    {1.0e7L, 1e-9L},    {12.5L, 1e-3L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.rate));
    HeldReal6 rate = c.rate;
    const Real6 deadTime = c.deadTime;
    EXPECT_TRUE(correctDeadTime(deadTime, rate));
    const long double x = rate;
    const long double root = exactRoot(Real6(c.rate), deadTime);
    EXPECT_LE(x, root * (1.0L + oneRounding));
    // The residual the iteration tested was taken from the modelled rate
    // rounded to a Real6: allow that one rounding.
    EXPECT_LE(std::fabs(c.rate - x * std::exp(-x * deadTime)), 0.01L + c.rate * oneRounding);
  }
}

// At 1000 counts per second the modelled rate is a multiple of 2^-30, so the
// first residual can be placed on the two grid values either side of 0.01:
// below, the observed rate itself passes; above, the second trial does.
TEST_F(DeadTime, TheToleranceIsTestedAsAtMostOneHundredth) {
  const long double grid = std::ldexp(1.0L, -30);
  const long double below = std::floor(0.01L / grid) * grid;
  const long double observed = 1000.0L;
  for (const long double residual : {below, below + grid}) {
    SCOPED_TRACE(static_cast<double>(residual));
    const Real6 deadTime = -std::log((observed - residual) / observed) / observed;
    ASSERT_EQ(std::fabs(observed - Real6(observed * std::exp(-(observed * deadTime)))), residual);
    HeldReal6 rate = observed;
    EXPECT_TRUE(correctDeadTime(deadTime, rate));
    const long double expected = residual <= 0.01L ? observed : observed + residual;
    EXPECT_EQ(rate.value(), expected);
  }
}

// Rates corrected side by side: each gets what it gets on its own, those that
// converge early wait for none, and one that fails (above 1/(e tau), or out
// of the Real6 range) leaves the others alone.  Nothing on the screen.
TEST_F(DeadTime, RatesCorrectedTogetherGetWhatEachGetsAlone) {
  const struct {
    long double deadTime;
    std::vector<long double> rates;
  } cases[] = {
      {1e-6L, {100000.0L, 1000000.0L, 12.5L, 250000.0L, 314500.0L, 0.0L, 367000.0L, 5000.0L}},
      {50e-9L, {100000.0L}},
      {-1e-3L, {1000.0L, 0.0L, 1e-30L}},
      {3e-8L, {}},
  };
  int passed = 0, failed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.deadTime));
    const int count = static_cast<int>(c.rates.size());
    HeldReal6 together[kMaxCorrectedTogether];
    bool converged[kMaxCorrectedTogether];
    for (int i = 0; i < count; ++i) together[i] = c.rates[i];
    correctDeadTimes(c.deadTime, together, count, converged);
    EXPECT_EQ(screen.bells(), 0);
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(static_cast<double>(c.rates[i]));
      const Iteration alone = iterate(c.rates[i], c.deadTime);
      const bool passes = alone.passingStep >= 1 && alone.passingStep <= 50;
      EXPECT_EQ(converged[i], passes);
      EXPECT_EQ(together[i].value(), passes ? alone.trial.value() : Real6(c.rates[i]).value());
      passed += passes ? 1 : 0;
      failed += passes ? 0 : 1;
    }
  }
  EXPECT_GE(passed, 7);
  EXPECT_GE(failed, 3);
}

int announcements = 0;
void countAnnouncement() { ++announcements; }

// A failure noted is counted and announced at once, once; with nobody to
// announce it to, it is counted all the same.
TEST_F(DeadTime, AFailureIsCountedAndAnnouncedWhereTheFailuresGo) {
  announcements = 0;
  DeadTimeFailures failures{3, countAnnouncement};
  noteDeadTimeFailure(failures);
  EXPECT_EQ(failures.count, 4);
  EXPECT_EQ(announcements, 1);
  DeadTimeFailures unannounced;
  noteDeadTimeFailure(unannounced);
  EXPECT_EQ(unannounced.count, 1);
  EXPECT_EQ(screen.transcript, "");
}

}  // namespace
}  // namespace photred
