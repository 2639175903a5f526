// Comparison smoothing: the window widths of each segment (read back from the
// means written), the rejection of deviating values, what cuts a segment, and the net rate
// (channel B's dead time, SKYB.TMP's sky at each integration's time).
#include "comp/comparison_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sample_fixture.h"
#include "sky/dead_time.h"

namespace photred {
namespace {

using test::expectSamples;
using test::integrationAt;
using test::kT0;
using test::Sample;

constexpr long kBase = 100000;   // counts per second

// An integration of comparison star 2 in filter 3 (channel B).
test::ObsFields comparison() { return test::integrationOf(2, 3, 1, false); }

// A 10 s comparison integration started at `start` with rate `rate` (counts/s).
ObsRecord comparisonAt(double start, long rate) { return integrationAt(comparison(), start, 10 * rate); }

class Smoothing : public test::PassFixture {
 protected:
  ~Smoothing() override {
    abandonSampleFile(skyB);
    abandonSampleFile(compFile);
  }
  void setSky(const std::vector<Sample>& sky) { test::openWritten(skyB, sky); }
  std::vector<Sample> smooth(int points, Real6 deadTimeB = 0.0L) {
    settings.starOfChannel[1] = 2;
    settings.smoothingPoints = static_cast<std::int16_t>(points);
    settings.deadTimes[1] = deadTimeB;
    smoothComparison(pass(), skyB, compFile);
    return test::readSamples(dir.file("COMP.TMP"));
  }
  SampleFile skyB{SampleFileNames[kSkyB]};
  SampleFile compFile{SampleFileNames[kComparison]};
};

// Widths min(N, 2k - 1, 2(M - k) + 1) for k = 1..M.
std::vector<int> widthsOf(int points, int members) {
  std::vector<int> w;
  for (int k = 1; k <= members; ++k) w.push_back(std::min({points, 2 * k - 1, 2 * (members - k) + 1}));
  return w;
}

// Each segment's k-th integration has net rate base + k^2, so the mean of a
// window of width w centred on it is base + k^2 + (w^2 - 1) / 12: the value
// written shows the window's width and that it is centred.  Segments stand
// 10 s apart within and 100 s apart between them.
void checkWidths(int points, const std::vector<std::vector<int>>& segments,
                 const std::vector<Sample>& got) {
  std::size_t record = 0;
  double start = kT0;
  for (std::size_t s = 0; s < segments.size(); ++s, start += 100) {
    for (std::size_t k = 1; k <= segments[s].size(); ++k, start += 10) {
      SCOPED_TRACE(testing::Message() << "N " << points << ", segment " << s + 1 << ", integration " << k);
      ASSERT_LT(record, got.size());
      const Sample& sample = got[record++];
      const long double spread = sample.value - kBase - static_cast<long double>(k * k);
      const double width = std::sqrt(static_cast<double>(12 * spread + 1));
      EXPECT_NEAR(width, segments[s][k - 1], 1e-3);
      EXPECT_EQ(sample.time, Real6(start + 5.0L).value());
    }
    start -= 10;
  }
  EXPECT_EQ(record, got.size());
}

std::vector<ObsRecord> segmentsNight(const std::vector<std::vector<int>>& segments) {
  std::vector<ObsRecord> night;
  double start = kT0;
  for (const auto& segment : segments) {
    for (std::size_t k = 1; k <= segment.size(); ++k, start += 10)
      night.push_back(comparisonAt(start, kBase + static_cast<long>(k * k)));
    start += 90;
  }
  return night;
}

TEST_F(Smoothing, WindowsGrowSlideAndShrinkWithinEachSegmentForSevenPoints) {
  const std::vector<std::vector<int>> table = {{1},
                                               {1, 1},
                                               {1, 3, 1},
                                               {1, 3, 3, 1},
                                               {1, 3, 5, 3, 1},
                                               {1, 3, 5, 5, 3, 1},
                                               {1, 3, 5, 7, 5, 3, 1},
                                               {1, 3, 5, 7, 7, 7, 7, 5, 3, 1}};
  setSky({{kT0, 0}});
  openNight(segmentsNight(table));
  checkWidths(7, table, smooth(7));
}

TEST_F(Smoothing, WindowWidthsGrowToNAndShrinkForOtherWidths) {
  const struct {
    int points;
    std::vector<int> members;
  } cases[] = {{1, {1, 3, 5}}, {3, {1, 2, 3, 4, 6}}, {29, {20, 29, 30, 61, 2}}};
  for (const auto& c : cases) {
    std::vector<std::vector<int>> segments;
    for (int m : c.members) segments.push_back(widthsOf(c.points, m));
    setSky({{kT0, 0}});
    openNight(segmentsNight(segments));
    checkWidths(c.points, segments, smooth(c.points));
  }
}

// The running sum decides which values a window keeps.  With rates spread
// from 50 to 150 counts per second many values fall outside 30 % of their
// window's mean, so a sum that strayed from its window would change the
// records; they must equal the windows worked out afresh, each from its own
// integrations.  Integer rates keep every sum exact.
TEST_F(Smoothing, TheRunningSumFollowsTheWindowThroughEveryPhase) {
  std::uint32_t seed = 12345;
  auto nextRate = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return 50 + static_cast<long>((seed >> 16) % 101);
  };
  const struct {
    int points;
    std::vector<int> members;
  } cases[] = {{3, {2, 3, 12}}, {5, {4, 5, 6, 20}}, {7, {9, 40}}, {29, {28, 35, 70}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    std::vector<ObsRecord> night;
    std::vector<Sample> expected;
    double start = kT0;
    for (int members : c.members) {
      std::vector<long> rates;
      for (int k = 0; k < members; ++k) {
        rates.push_back(nextRate());
        night.push_back(comparisonAt(start + 10 * k, rates.back()));
      }
      const std::vector<int> widths = widthsOf(c.points, members);
      for (int k = 0; k < members; ++k) {
        const int h = (widths[k] - 1) / 2;
        long sum = 0;
        for (int j = k - h; j <= k + h; ++j) sum += rates[j];
        const Real6 mean = static_cast<long double>(sum) / widths[k];
        long kept = 0;
        int count = 0;
        for (int j = k + h; j >= k - h; --j) {
          if (std::fabs((rates[j] - mean) / mean) >= 0.3L) continue;
          kept += rates[j];
          ++count;
        }
        if (count > 0) expected.push_back({Real6(start + 10 * k + 5.0L), Real6(static_cast<long double>(kept) / count)});
      }
      start += 10 * members + 100;
    }
    setSky({{kT0, 0}});
    openNight(night);
    const std::vector<Sample> got = smooth(c.points);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].time, expected[i].time) << i;
      EXPECT_EQ(got[i].value, expected[i].value) << i;
    }
  }
}

struct Step {
  double start;  // clock seconds
  long rate;     // counts per second
};

struct RejectionCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<long> values;  // the values written, in order
  std::vector<int> centres;  // the step (from 0) whose time each value carries
};

TEST_F(Smoothing, RejectsDeviatingValuesAndKeepsTheCentresTime) {
  const RejectionCase cases[] = {
      {"130 deviates by exactly 30 % and is left out", {{kT0, 80}, {kT0 + 10, 130}, {kT0 + 20, 90}}, {80, 85, 90},
       {0, 1, 2}},
      {"a window that rejects all writes nothing", {{kT0, 10}, {kT0 + 10, 100}, {kT0 + 20, 10}}, {10, 10}, {0, 2}},
      {"a step of 19.9 s keeps the segment", {{kT0, 80}, {kT0 + 19.9, 130}, {kT0 + 39.8, 90}}, {80, 85, 90},
       {0, 1, 2}},
      {"a step of 20 s cuts it", {{kT0, 80}, {kT0 + 20, 130}, {kT0 + 40, 90}}, {80, 130, 90}, {0, 1, 2}},
      {"a negative step keeps it", {{kT0, 80}, {kT0 - 10, 130}, {kT0, 90}}, {80, 85, 90}, {0, 1, 2}},
      {"the last integration after a gap stands alone", {{kT0, 80}, {kT0 + 10, 130}, {kT0 + 100, 90}}, {80, 130, 90},
       {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ObsRecord> night;
    for (const auto& s : c.steps) night.push_back(comparisonAt(s.start, s.rate));
    setSky({{kT0, 0}});
    openNight(night);
    ASSERT_EQ(obs.recordCount, static_cast<int>(night.size()));  // the last integration is the file's last record
    std::vector<Sample> expected;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      expected.push_back({Real6(c.steps[c.centres[i]].start + 5.0L), static_cast<long double>(c.values[i])});
    expectSamples(smooth(7), expected);
  }
}

TEST_F(Smoothing, OtherRecordsNeitherCutNorEnterAWindow) {
  // Each stranger is far off in rate (it would bend the mean) and in time (a
  // gap if it counted).
  auto stranger = [](auto change) {
    test::ObsFields f = comparison();
    change(f);
    return integrationAt(f, kT0 + 5000, 10000000);
  };
  const std::vector<ObsRecord> strangers = {
      stranger([](auto& f) { f.sky = true; }),    stranger([](auto& f) { f.channel = 0; }),
      stranger([](auto& f) { f.star = 1; }),      stranger([](auto& f) { f.filter = 4; }),
      stranger([](auto& f) { f.skip1 = true; }), stranger([](auto& f) { f.skip6 = true; }),
      stranger([](auto& f) { f.skip7 = true; })};
  std::vector<ObsRecord> night = {comparisonAt(kT0, 80)};
  night.insert(night.end(), strangers.begin(), strangers.end());
  night.push_back(comparisonAt(kT0 + 10, 130));
  night.insert(night.end(), strangers.begin(), strangers.end());
  night.push_back(comparisonAt(kT0 + 20, 90));
  setSky({{kT0, 0}});
  openNight(night);
  expectSamples(smooth(7), {{Real6(kT0 + 5.0L), 80}, {Real6(kT0 + 15.0L), 85}, {Real6(kT0 + 25.0L), 90}});
}

TEST_F(Smoothing, AWindowOfMeanZeroKeepsOnlyAValueOfZero) {
  // Sky 100: net rates 5, -10, 5 (the middle window's mean is 0 and holds no
  // 0), then after a gap a lone net rate of 0.
  setSky({{kT0, 100}});
  openNight({comparisonAt(kT0, 105), comparisonAt(kT0 + 10, 90), comparisonAt(kT0 + 20, 105),
             comparisonAt(kT0 + 200, 100)});
  expectSamples(smooth(3), {{Real6(kT0 + 5.0L), 5}, {Real6(kT0 + 25.0L), 5}, {Real6(kT0 + 205.0L), 0}});
}

TEST_F(Smoothing, NetRatesUseChannelBsDeadTimeAndTheSkyAtEachTime) {
  const Real6 deadTimeB = 50e-9L;
  setSky({{kT0, 0}, {kT0 + 1000, 1000}});  // the sky rises by 1 count per second every second
  openNight({comparisonAt(kT0, 100000), comparisonAt(kT0 + 100, 100000),
             integrationAt(comparison(), kT0 + 200, 9000000, 1000)});  // 9e6 cps lies above 1/(e tau)
  HeldReal6 corrected = 100000.0L;
  ASSERT_TRUE(correctDeadTime(deadTimeB, corrected));
  ASSERT_GT(corrected.value(), 100500.0L);
  expectSamples(smooth(1, deadTimeB), {{Real6(kT0 + 5.0L), Real6(corrected - 5)},
                                       {Real6(kT0 + 105.0L), Real6(corrected - 105)},
                                       {Real6(kT0 + 200.5L), Real6(9000000.0L - 200.5L)}});
  EXPECT_EQ(failures.count, 1);
  EXPECT_EQ(screen.bells(), 1);
}

TEST_F(Smoothing, NoComparisonIntegrationLeavesAnEmptyFile) {
  test::openWritten(compFile, {{1, 1}});  // still open from an earlier filter
  setSky({{kT0, 0}});
  test::ObsFields other = comparison();
  other.star = 9;
  openNight({integrationAt(other, kT0, 1000)});
  EXPECT_TRUE(smooth(7).empty());
  EXPECT_EQ(files.calls(test::Op::Close, "COMP.TMP"), 2);  // the earlier reading handle, the writer
  EXPECT_FALSE(isOpen(compFile.writer.file));
  EXPECT_TRUE(isOpen(compFile.lookup.file));  // reopened, empty
  EXPECT_EQ(compFile.lookup.sampleCount, 0);
  EXPECT_EQ(test::readFileBytes(dir.file("COMP.TMP")).size(), 0u);
}

TEST_F(Smoothing, AnIntegrationWhoseSkyCannotBeExtrapolatedIsPassedOver) {
  // The sky rises by 10^37 counts/s per second: a second after its last
  // sample it is too large for a window sum, twenty seconds after it beyond
  // the Real6 range.  Those integrations neither enter nor cut the series.
  openNight({comparisonAt(kT0 - 5, 100), comparisonAt(kT0 + 5, 100), comparisonAt(kT0 + 15, 100),
             comparisonAt(kT0 + 25, 100)});
  setSky({{kT0, 0.0L}, {kT0 + 1, 1e37L}});
  expectSamples(smooth(3), {{kT0, 100.0L}});
}

}  // namespace
}  // namespace photred
