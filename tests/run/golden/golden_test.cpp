// Whole runs of the built photred on small hand-built nights, each reduced
// from a script of answers in a fresh directory; the entire report is
// compared byte for byte with a hand-checked file in expected/, and the
// console's status row and messages with their exact text.  Every run also
// leaves the night untouched and no sample file behind (but those it must).
//
// Each night states what it shows and how its values follow by hand.  Dead
// times are 0 unless said, so that a rate is the count over the duration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "golden_run.h"
#include "obs_fixture.h"
#include "run/run_driver.h"

namespace photred {
namespace {

using test::fileExists;

enum Skip { kNoSkip = 0, kSkip1 = 1, kSkip6 = 2, kSkip7 = 4 };

// A night being built: channel A on the main star, channel B on the
// comparison star, times as clock seconds of the day of the start.
struct NightBuilder {
  test::ObsFields base;
  int mainStar = 12;
  int comparisonStar = 15;
  std::vector<ObsRecord> records;

  // The date, time zone and time kind that every record carries.
  void night(int day, int month, int yearOffset, int zone, bool solar) {
    base.day = day;
    base.month = month;
    base.yearOffset = yearOffset;
    base.zone = zone;
    base.solar = solar;
  }
  void add(int channel, int filter, bool sky, double clockSeconds, long count, long durationMs = 10000,
           int skip = kNoSkip) {
    test::ObsFields f = base;
    f.channel = channel;
    f.star = channel == 0 ? mainStar : comparisonStar;
    f.filter = filter;
    f.sky = sky;
    f.durationMs = durationMs;
    f.count = count;
    f.skip1 = (skip & kSkip1) != 0;
    f.skip6 = (skip & kSkip6) != 0;
    f.skip7 = (skip & kSkip7) != 0;
    test::atSeconds(f, clockSeconds);
    records.push_back(test::makeRecord(f));
  }
  void skyBoth(int filter, double clock, long countA, long countB) {
    add(0, filter, true, clock, countA);
    add(1, filter, true, clock, countB);
  }
};

constexpr double kHour = 3600.0;
constexpr int kFilterV = 3;

// Filter V across midnight, smoothing width 3.  Shows the section header,
// times above 24 h, negative values, an integration of duration 0, all three
// skip bits, a sky and a comparison rejection, and a comparison segment that
// ends through RampDown.
//
// Sky A: 100, 100, 160 at 23:59:05..35 (times 86345..86375 s; 160 lies 33 %
// above the mean 120 and is left out) gives 100 at 86360; 120, 120 at 86455
// and 86465 gives 120 at 86460: the sky of A is 100 + 0.2 (t - 86360).
// Sky B: 50 throughout.  The comparison star: 500, 500, 1050, 500, 500 at
// 86390..86450 (net 450, 450, 1000, 450, 450; one segment, windows 1, 3, 3,
// 3, 1; 1000 lies 58 % above every window mean 633.3 that holds it and is
// left out), so COMP.TMP holds 450 five times; a struck-out comparison
// integration between them changes nothing.  The program star:
//   86390 s, 1100/s: (1100 - 106) / 450 =  2.20889     23.99722 h
//   86400 s, duration 0, rate 0: -108 / 450 = -0.24   24.00000 h
//   86420 s, skip bit 6: no line
//   86435 s, 1000/s: (1000 - 115) / 450 =  1.96667     24.00972 h
//   86450 s, 100/s:  (100 - 118) / 450  = -0.04       24.01389 h
//   86480 s, 86495 s: skip bits 7 and 1: no line
//   86510 s, 1200/s: (1200 - 130) / 450 =  2.37778     24.03056 h
NightBuilder midnightNight() {
  NightBuilder n;
  const double t0 = 23 * kHour + 59 * 60;  // 23:59:00
  for (int i = 0; i < 3; ++i) n.skyBoth(kFilterV, t0 + 15 * i, i == 2 ? 1600 : 1000, 500);
  const long comparison[] = {5000, 5000, 10500, 5000, 5000};
  for (int i = 0; i < 5; ++i) {
    const double start = t0 + 45 + 15 * i;  // 23:59:45 to 00:00:45
    switch (i) {
      case 0: n.add(0, kFilterV, false, start, 11000); break;
      case 1: n.add(0, kFilterV, false, start, 777, 0); break;  // duration 0
      case 2: n.add(0, kFilterV, false, start, 99999, 10000, kSkip6); break;
      case 3: n.add(0, kFilterV, false, start, 10000); break;
      case 4: n.add(0, kFilterV, false, start, 1000); break;
    }
    n.add(1, kFilterV, false, start, comparison[i]);
    if (i == 1) n.add(1, kFilterV, false, start + 7, 99999, 10000, kSkip7);
  }
  n.skyBoth(kFilterV, t0 + 110, 1200, 500);  // 00:00:50
  n.skyBoth(kFilterV, t0 + 120, 1200, 500);
  n.add(0, kFilterV, false, t0 + 135, 99999, 10000, kSkip7);
  n.add(0, kFilterV, false, t0 + 150, 99999, 10000, kSkip1);
  n.add(0, kFilterV, false, t0 + 165, 12000);
  return n;
}

// Sidereal time, stars 7 and 201, 5 January 1999, one sky sample and one
// comparison sample per filter.  Shows filter 0 and a two-letter name, the
// same filter twice (two identical sections), a filter without channel B's
// sky and one without the comparison star (a message each, nothing in the
// report), and times that are ties at 5 decimals (56.25 s = 1/64 h gives
// 0.01562, 168.75 s = 3/64 h gives 0.04688: the even digit).
//   filter 0:  (510 - 10) / (220 - 20) = 2.5 at 56.25 s (duration 0.5 s)
//   filter Hn: (80 - 5) / (105 - 5) = 0.75 at 168.75 s
//   filter B:  no sky in channel B;  filter U: no comparison star
NightBuilder filtersNight() {
  NightBuilder n;
  n.night(5, 1, 99, 1, false);
  n.mainStar = 7;
  n.comparisonStar = 201;
  n.skyBoth(0, 0, 100, 200);
  n.add(1, 0, false, 50, 2200);
  n.add(0, 0, false, 56.0, 255, 500);
  n.skyBoth(10, 120, 50, 50);
  n.add(1, 10, false, 160, 1050);
  n.add(0, 10, false, 168.5, 40, 500);
  n.add(0, 2, true, 240, 100);
  n.add(1, 2, false, 270, 1000);
  n.add(0, 2, false, 270, 1000);
  n.skyBoth(1, 360, 100, 100);
  n.add(0, 1, false, 390, 1000);
  return n;
}

// Filter y, 24 December 2005, zone UT+3.  Shows sample files of more than
// 200 samples read forward through their 200-sample window, and a night of
// more than one 512-record block.  Sky A: 205 single integrations, 40 s
// apart, each its own sample, 100 + i at 72005 + 40 i s.  Sky B: 10.  The
// comparison star: 204 single integrations (a gap before each), 210/s, so
// COMP.TMP holds 204 samples, each 200 counts/s.  The program star lies
// between two sky samples, at 72025 + 40 i s, and counts 300.5 + i per
// second over a sky of 100.5 + i: every value is
// (300.5 + i - 100.5 - i) / 200 = 1.
NightBuilder longNight() {
  NightBuilder n;
  n.night(24, 12, 105, 3, true);
  n.mainStar = 1;
  n.comparisonStar = 2;
  const int kFilterY = 15;
  const double t0 = 20 * kHour;
  n.add(1, kFilterY, true, t0, 100);
  for (int i = 0; i < 205; ++i) {
    n.add(0, kFilterY, true, t0 + 40 * i, 10 * (100 + i));
    if (i == 204) break;
    n.add(1, kFilterY, false, t0 + 40 * i + 20, 2100);
    n.add(0, kFilterY, false, t0 + 40 * i + 20, 3005 + 10 * i);
  }
  return n;
}

// Filter V with sky in channel A only.  The run ends after this filter.
NightBuilder noSkyNight() {
  NightBuilder n;
  n.add(0, kFilterV, true, 72000, 1000);
  n.add(1, kFilterV, false, 72020, 5000);
  n.add(0, kFilterV, false, 72020, 9000);
  return n;
}

// Filter V, 1 January 2000, solar time of zone UT, everything from the clock's
// midnight, smoothing width 1 and a clock correction of 5.01 s, so that the
// middle of an integration starting at clock c lies at c - 0.01 s.  Shows
// the sign of a negative value that rounds to zero, in both fields, against
// a zero and a small positive value that are written without one.  Sky A:
// 100/s, sky B: 50/s, the comparison 30050/s (net 30000), all at -0.01 s.
// The program star:
//   clock  0 s, 100/s:   (100 - 100) / 30000   =  0          -0.01 s = -0.0000028 h
//   clock 20 s, 99.9/s:  (99.9 - 100) / 30000  = -0.0000033   19.99 s =  0.0055528 h
//   clock 40 s, 100.1/s: (100.1 - 100) / 30000 =  0.0000033   39.99 s =  0.0111083 h
//   clock 60 s, 700/s:   (700 - 100) / 30000   =  0.02        59.99 s =  0.0166639 h
NightBuilder nearZeroNight() {
  NightBuilder n;
  n.night(1, 1, 100, 0, true);
  n.skyBoth(kFilterV, 0, 1000, 500);
  n.add(1, kFilterV, false, 0, 300500);
  const long counts[] = {1000, 999, 1001, 7000};
  for (int i = 0; i < 4; ++i) n.add(0, kFilterV, false, 20 * i, counts[i]);
  return n;
}

std::string expected(const std::string& name) {
  return test::readText(test::sourcePath("tests/run/golden/expected/" + name));
}

class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::photredProgram().empty()) GTEST_SKIP() << "PHOTRED_BINARY is not set (run the tests through ctest)";
  }

  // Writes the night as night.obs and reduces it into night.red with the
  // answers (one per line); keeps the console's text in `screen`.
  int reduce(const NightBuilder& night, const std::string& answers) {
    test::writeNight("night.obs", night.records);
    const auto before = test::readFileBytes("night.obs");
    test::writeFileBytes("answers.txt", std::vector<std::uint8_t>(answers.begin(), answers.end()));
    const int status = test::runPhotredOnNight("answers.txt", screen);
    if (!std::filesystem::is_symlink("night.red")) report = test::readText("night.red");
    EXPECT_EQ(test::readFileBytes("night.obs"), before) << "the night was changed";
    return status;
  }
  bool shows(const std::string& text) const { return screen.find(text) != std::string::npos; }
  static bool noSampleFileLeft() {
    return !fileExists("SKYA.TMP") && !fileExists("SKYB.TMP") && !fileExists("COMP.TMP");
  }

  test::TempDir dir;
  std::string screen;
  std::string report;
};

constexpr const char* kStatusRow = "\r\nAveraging SKY Observations ...\rAveraging COMPARISON STAR Observations ...\r"
                                   "Reducing the Data ...";

TEST_F(Golden, ASectionAcrossMidnight) {
  ASSERT_EQ(reduce(midnightNight(), "0\n0\n0\n12\n15\n3\nV\nn\n"), 0) << screen;
  EXPECT_EQ(report, expected("midnight.red"));
  EXPECT_TRUE(shows(std::string("Enter FILTER NUMBER or NAME: V\r\n") + kStatusRow +
                    "     5 integrations reduced.\r\n\r\n\nReduce MORE Filters (y/n) ? n\r\n"))
      << screen;
  EXPECT_FALSE(shows("NO CONVERGENCE"));
  EXPECT_FALSE(shows("\a"));
  EXPECT_TRUE(noSampleFileLeft());
}

TEST_F(Golden, FailedDeadTimeCorrectionsKeepTheObservedRatesAndAreCountedPerPass) {
  // A dead time of 10 ms in channel A: every rate of 100/s and more lies
  // beyond 1 / (e tau) and cannot be corrected, so the report is that of a
  // dead time of 0.  Failures: five in the sky of A, four in the reduction
  // (the rate 0 of the duration-0 integration converges at once).  The
  // second pass of the same filter counts afresh from 0.
  ASSERT_EQ(reduce(midnightNight(), "0\n1e-2\n0\n12\n15\n3\nV\ny\nV\nn\n"), 0) << screen;
  EXPECT_EQ(report, expected("midnight.red") + expected("midnight.red"));
  const std::string summary =
      "     5 integrations reduced.\r\n\r\n\nThere was NO CONVERGENCE after 50 steps in 9 lines !\r\n"
      "in Dead Time Correction Procedure\r\n\nReduce MORE Filters (y/n) ? ";
  EXPECT_EQ(test::occurrences(screen, summary), 2u) << screen;
  EXPECT_EQ(test::occurrences(screen, "\a"), 18u);
}

TEST_F(Golden, AReportThatCannotBeWrittenEndsTheRunAfterThePassWithTheSampleFilesOnDisk) {
  if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(symlink("/dev/full", "night.red"), 0);  // every write fails with ENOSPC
  EXPECT_EQ(reduce(midnightNight(), "0\n0\n0\n12\n15\n3\nV\nn\n"), 28) << screen;
  EXPECT_TRUE(shows("\rReducing the Data ...\r\nRuntime error 28 at write night.red.\r\n")) << screen;
  EXPECT_FALSE(shows("integrations reduced"));
  EXPECT_TRUE(fileExists("SKYA.TMP") && fileExists("SKYB.TMP") && fileExists("COMP.TMP"));
}

TEST_F(Golden, SeveralFiltersInOneRunGiveOneSectionPerReducedFilterInOrder) {
  ASSERT_EQ(reduce(filtersNight(), "0\n0\n0\n7\n201\n\n0\ny\nHn\ny\nB\ny\nU\ny\n0\nn\n"), 0) << screen;
  EXPECT_EQ(report, expected("filters.red"));
  EXPECT_EQ(test::occurrences(screen, std::string(kStatusRow) + "     1 integrations reduced.\r\n"), 3u) << screen;
  EXPECT_TRUE(shows("Enter FILTER NUMBER or NAME: B\r\n\r\nAveraging SKY Observations ...\r\n\n"
                    "There is NO SKY INTEGRATION in Filter B\r\n\r\n\nReduce MORE Filters (y/n) ? y\r\n"))
      << screen;
  EXPECT_TRUE(shows("Enter FILTER NUMBER or NAME: U\r\n\r\nAveraging SKY Observations ...\r"
                    "Averaging COMPARISON STAR Observations ...\r\n\n"
                    "There is NO COMPARISON STAR INTEGRATION in Filter U\r\n\r\n\nReduce MORE Filters (y/n) ? y\r\n"))
      << screen;
  EXPECT_TRUE(noSampleFileLeft());
}

TEST_F(Golden, SampleFilesOfMoreThan200Samples) {
  ASSERT_EQ(reduce(longNight(), "0\n0\n0\n1\n2\n\ny\nn\n"), 0) << screen;
  EXPECT_EQ(report, expected("long.red"));
  EXPECT_TRUE(shows("   204 integrations reduced.\r\n"));
  EXPECT_TRUE(noSampleFileLeft());
}

TEST_F(Golden, ANegativeValueThatRoundsToZeroKeepsItsSign) {
  ASSERT_EQ(reduce(nearZeroNight(), "5.01\n0\n0\n12\n15\n1\nV\nn\n"), 0) << screen;
  EXPECT_EQ(report, expected("near_zero.red"));
  EXPECT_TRUE(shows("     4 integrations reduced.\r\n")) << screen;
  EXPECT_TRUE(noSampleFileLeft());
}

TEST_F(Golden, ARunEndedAfterAFilterWithoutSkyErasesBothSkyFilesAndNoComparisonFile) {
  // A COMP.TMP that this run never writes is not this run's to erase.
  test::writeFileBytes("COMP.TMP", {'k', 'e', 'e', 'p'});
  // Channel A's one sky integration (100/s) cannot be corrected for 10 ms
  // (the bell sounds during the averaging): the summary follows the sky
  // message.
  ASSERT_EQ(reduce(noSkyNight(), "0\n1e-2\n0\n12\n15\n\nV\nn\n"), 0) << screen;
  EXPECT_EQ(report, "");
  EXPECT_TRUE(shows("\r\nAveraging SKY Observations ...\a\r\n\nThere is NO SKY INTEGRATION in Filter V\r\n"
                    "\r\n\nThere was NO CONVERGENCE after 50 steps in 1 lines !\r\n"
                    "in Dead Time Correction Procedure\r\n\nReduce MORE Filters (y/n) ? n\r\n"))
      << screen;
  EXPECT_FALSE(shows("Reducing the Data"));
  EXPECT_FALSE(fileExists("SKYA.TMP"));
  EXPECT_FALSE(fileExists("SKYB.TMP"));
  EXPECT_EQ(test::readFileBytes("COMP.TMP"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST(GoldenScreen, TheStatusRowEndsAsReducingTheDataAndTheCount) {
  // In process, on the 80x25 screen: each status text starts at column 1 of
  // the same row, and the last one leaves the count behind it.
  test::TempDir dir;
  test::writeNight("night.obs", midnightNight().records);
  test::RecordingConsole screen({"0", "0", "0", "12", "15", "3", "V", "n"});
  ConsoleScope scope(screen);
  auto run = std::make_unique<RunState>();
  const char* args[] = {"night.obs", "night.red"};
  ASSERT_EQ(runPhotred(*run, 2, args), 0);
  bool found = false;
  for (int r = 1; r <= 25; ++r) {
    if (screen.fake.screenRow(r).rfind("Reducing", 0) != 0) continue;
    EXPECT_EQ(screen.fake.screenRow(r), "Reducing the Data ...     5 integrations reduced.");
    EXPECT_EQ(screen.fake.screenRow(r - 1), "");
    EXPECT_EQ(screen.fake.screenRow(r - 2), "Enter FILTER NUMBER or NAME: V");
    found = true;
  }
  EXPECT_TRUE(found) << screen.fake.screenText();
}

}  // namespace
}  // namespace photred
