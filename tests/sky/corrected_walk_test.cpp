// The corrected walk: the integrations of a selection in order, each rate as
// correctDeadTime gives it, across blocks and in batches larger than one; a
// failed correction is counted and announced when its integration is handed
// out.
#include "sky/corrected_walk.h"

#include <gtest/gtest.h>

#include "sample_fixture.h"

namespace photred {
namespace {

class Walk : public test::PassFixture {};

TEST_F(Walk, HandsOutEachIntegrationCorrectedAndAnnouncesEachFailureInTurn) {
  // Star 1, filter 3, channel A, 10 s each: 2000 records 5 s apart over four blocks,
  // every third one taken; every seventh taken one too bright to correct
  // (9 * 10^6 counts per second lies above 1/(e tau) at 1 us).
  const Real6 deadTime = 1e-6L;
  const test::ObsFields star = test::integrationOf(1, 3, 0, false);
  const test::ObsFields other = test::integrationOf(2, 3, 0, false);
  std::vector<ObsRecord> night;
  std::vector<long> takenCounts;
  for (int n = 0; n < 2000; ++n) {
    const bool taken = n % 3 == 0;
    const long count = taken && takenCounts.size() % 7 == 3 ? 90000000L : 1000L + 37L * n;
    night.push_back(test::integrationAt(taken ? star : other, test::kT0 + 5.0 * n, count));
    if (taken) takenCounts.push_back(count);
  }
  openNight(night);
  CorrectedWalk walk{scan, Selection{0, 1, 3, true}, deadTime, failures};
  Integration in{};
  std::size_t handedOut = 0;
  int expectedFailures = 0;
  while (nextCorrected(walk, in)) {
    ASSERT_LT(handedOut, takenCounts.size());
    HeldReal6 alone = takenCounts[handedOut] / 10.0L;
    if (!correctDeadTime(deadTime, alone)) ++expectedFailures;
    EXPECT_EQ(in.rate.value(), alone.value()) << handedOut;
    EXPECT_EQ(in.time.value(), Real6(test::kT0 + 15.0L * static_cast<long double>(handedOut) + 5).value());
    EXPECT_EQ(failures.count, expectedFailures) << handedOut;
    EXPECT_EQ(screen.bells(), expectedFailures) << handedOut;
    ++handedOut;
  }
  EXPECT_EQ(handedOut, takenCounts.size());
  EXPECT_GT(expectedFailures, 50);
  EXPECT_FALSE(nextCorrected(walk, in));
}

}  // namespace
}  // namespace photred
