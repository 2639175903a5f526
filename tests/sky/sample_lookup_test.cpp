// The sample lookup: interpolation and extrapolation on three samples with
// the position moving both ways, the two-sample and one-sample files, the window of 200 read in one go, and lookups for
// times above the initial lastTime.
#include "sky/sample_lookup.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files.h"
#include "sample_fixture.h"

namespace photred {
namespace {

using test::Op;
using test::Sample;

class SampleLookup : public test::NightFixture {
 protected:
  ~SampleLookup() override { abandonFile(state.file); }
  void open(const std::vector<Sample>& samples) { test::openWritten(sky, samples); }
  int reads() const { return files.calls(Op::Read, "SKYA.TMP"); }
  SampleFile sky{SampleFileNames[kSkyA]};
  SampleFileState& state = sky.lookup;
};

struct Lookup {
  long double time, value;
  int position;
  long double lastTime;
};

void expectLookups(SampleFileState& state, const std::vector<Lookup>& lookups) {
  for (const auto& l : lookups) {
    SCOPED_TRACE(static_cast<double>(l.time));
    EXPECT_NEAR(static_cast<double>(sampleAt(state, l.time)), static_cast<double>(l.value), 1e-8);
    EXPECT_EQ(state.position, l.position);
    EXPECT_EQ(state.lastTime.value(), l.lastTime);
  }
}

TEST_F(SampleLookup, InterpolatesExtrapolatesAndMovesItsPositionBothWays) {
  open({{100, 10}, {200, 20}, {300, 40}});
  expectLookups(state, {{150, 15, 1, 100},
                        {250, 30, 2, 200},
                        {120, 12, 1, 100},
                        {50, 5, 1, 100},
                        {400, 60, 3, 300},
                        {300, 40, 2, 200},
                        {200, 20, 2, 200}});
}

// A file written anew for the next filter has other samples under the same
// numbers: nothing of the old file's lines may carry over to it.
TEST_F(SampleLookup, AFileWrittenAnewIsLookedUpAfresh) {
  open({{100, 10}, {200, 20}, {300, 40}});
  expectLookups(state, {{150, 15, 1, 100}, {50, 5, 1, 100}, {160, 16, 1, 100}});
  closeFile(state.file);
  open({{100, 10}, {200, 50}, {300, 40}});
  expectLookups(state, {{150, 30, 1, 100}, {160, 34, 1, 100}, {50, -10, 1, 100}, {250, 45, 2, 200}});
}

TEST_F(SampleLookup, TwoSamplesServeEveryTime) {
  open({{100, 10}, {200, 30}});
  expectLookups(state, {{50, 0, 1, 100}, {150, 20, 1, 100}, {250, 40, 2, 200}, {100, 10, 1, 100}, {200, 30, 1, 100}});
}

TEST_F(SampleLookup, TwoSamplesOfOneTimeGiveTheAnchoringValue) {
  open({{100, 10}, {100, 30}});
  expectLookups(state, {{50, 10, 1, 100}, {150, 30, 2, 100}});
}

TEST_F(SampleLookup, OneSampleServesEveryTimeAndMovesNothing) {
  open({{100, 7}});
  expectLookups(state, {{50, 7, 1, 200000}, {100, 7, 1, 200000}, {5000, 7, 1, 200000}});
}

TEST_F(SampleLookup, AForwardWalkReadsTheFileInWindowsOf200) {
  std::vector<Sample> samples;
  for (int k = 1; k <= 450; ++k) samples.push_back({10.0L * k, static_cast<long double>(k)});
  open(samples);
  ASSERT_EQ(state.sampleCount, 450);
  // {lookups made, reads and the window's first sample afterwards}
  const struct {
    int upTo, reads, cacheFirst;
  } stages[] = {{199, 1, 1}, {200, 2, 200}, {398, 2, 200}, {399, 3, 399}, {449, 3, 399}};
  int k = 1;
  for (const auto& stage : stages) {
    for (; k <= stage.upTo; ++k) {
      ASSERT_NEAR(static_cast<double>(sampleAt(state, 10.0L * k + 5)), k + 0.5, 1e-8) << k;
    }
    EXPECT_EQ(reads(), stage.reads) << stage.upTo;
    EXPECT_EQ(state.cacheFirst, stage.cacheFirst) << stage.upTo;
  }
  EXPECT_NEAR(static_cast<double>(sampleAt(state, 4600.0L)), 460.0, 1e-8);  // after the last sample
  EXPECT_EQ(reads(), 3);
  EXPECT_NEAR(static_cast<double>(sampleAt(state, 15.0L)), 1.5, 1e-8);  // earlier: from sample 1 again
  EXPECT_EQ(reads(), 4);
  EXPECT_EQ(state.cacheFirst, 1);
}

// Times above 200000 s (a large negative clock correction, or clock nibbles
// above 9 after the day wrap) do not restart the first lookup.
TEST_F(SampleLookup, TimesAboveTheInitialLastTimeSearchFromTheFirstSample) {
  std::vector<Sample> many;
  for (int k = 1; k <= 450; ++k) many.push_back({10.0L * k, 1});
  open(many);
  sampleAt(state, 5000.0L);
  ASSERT_EQ(state.position, 450);
  const std::vector<Sample> late = {{250000, 10}, {250100, 20}, {250200, 40}};
  abandonFile(state.file);
  open(late);  // a later filter, with fewer samples
  EXPECT_NEAR(static_cast<double>(sampleAt(state, 250150.0L)), 30.0, 1e-8);
  open(late);
  EXPECT_NEAR(static_cast<double>(sampleAt(state, 249900.0L)), 0.0, 1e-8);  // before the first sample
  EXPECT_EQ(state.lastTime.value(), 250000.0L);
  open(late);
  state.position = 450;  // a position beyond the file: the search stays within it
  EXPECT_NEAR(static_cast<double>(sampleAt(state, 250300.0L)), 60.0, 1e-8);
  EXPECT_EQ(state.position, 3);
}

TEST_F(SampleLookup, AFailedReadEndsTheRun) {
  open({{100, 10}, {200, 20}});
  files.failOn(Op::Read, "SKYA.TMP", EIO);
  try {
    sampleAt(state, 150.0L);
    FAIL() << "the run went on";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation, "read");
    EXPECT_EQ(error.errorNumber, EIO);
  }
}

}  // namespace
}  // namespace photred
