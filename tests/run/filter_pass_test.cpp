// One filter pass in the run: what it shows and when (the status row, the
// bell of each failed dead-time correction at once as its integration is
// handed out, the counts of the reduction, the convergence summary), and the
// sample files it leaves to the run and the run's end erases.
#include "run/filter_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_console.h"
#include "obs_fixture.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "run_fixture.h"
#include "sample_fixture.h"

namespace photred {
namespace {

using test::integrationAt;
using test::integrationOf;
using test::kT0;

class FilterPass : public ::testing::Test {
 protected:
  FilterPass() {
    run->settings.starOfChannel[0] = 12;
    run->settings.starOfChannel[1] = 15;
    run->settings.deadTimes[0] = 1e-2L;  // no rate of channel A above 37 counts/s can be corrected
    run->settings.deadTimes[1] = 0.0L;
    run->settings.smoothingPoints = 3;
  }
  ~FilterPass() override { abandonRun(*run); }

  // Opens the night as the run does, with the report created.
  void open(const std::vector<ObsRecord>& records) {
    test::writeNight("night.obs", records);
    ASSERT_EQ(openNight(run->obs, "night.obs", false), NightRefusal::None);
    createOutput(run->report, "night.red");
    takeFirstRecord(run->obs, run->decoding);
    run->night = NightHeader{"12-MAR-1996", 1, true};
  }
  const std::string& shown() const { return screen.fake.transcript; }

  test::TempDir dir;
  test::RecordingConsole screen;
  ConsoleScope scope{screen};
  std::unique_ptr<RunState> run = std::make_unique<RunState>();
};

// In filter V: two sky integrations of each channel (100 counts/s), then
// three of the program star (500 counts/s) beside three of the comparison
// star as bright as its sky, so that every comparison value is 0.
std::vector<ObsRecord> nightOfFilterV() {
  std::vector<ObsRecord> night;
  for (int i = 0; i < 2; ++i) {
    night.push_back(integrationAt(integrationOf(12, 3, 0, true), kT0 + 10 * i, 1000));
    night.push_back(integrationAt(integrationOf(15, 3, 1, true), kT0 + 10 * i, 1000));
  }
  for (int i = 3; i < 6; ++i) {
    night.push_back(integrationAt(integrationOf(12, 3, 0, false), kT0 + 10 * i, 5000));
    night.push_back(integrationAt(integrationOf(15, 3, 1, false), kT0 + 10 * i, 1000));
  }
  return night;
}

TEST_F(FilterPass, ShowsEachFailedCorrectionAtOnceBetweenTheStatusTextsAndTheCountsAfterTheReduction) {
  open(nightOfFilterV());
  run->chosenFilter = 3;
  runFilterPass(*run);
  // Two bells in the sky of channel A, three in the reduction; none in channel B.
  EXPECT_EQ(shown(),
            "\r\nAveraging SKY Observations ...\a\a"
            "\rAveraging COMPARISON STAR Observations ..."
            "\rReducing the Data ...\a\a\a"
            "     3 integrations reduced.\r\n"
            "     3 of them not reduced (UNDEFINED): comparison 0 or value out of range.\r\n"
            "\r\n\nThere was NO CONVERGENCE after 50 steps in 5 lines !\r\nin Dead Time Correction Procedure");
  for (std::size_t at = shown().find('\a'); at != std::string::npos; at = shown().find('\a', at + 1)) {
    SCOPED_TRACE(at);
    EXPECT_NE(std::find(screen.flushedAt.begin(), screen.flushedAt.end(), at + 1), screen.flushedAt.end());
  }
  EXPECT_EQ(screen.flushedAt.back(), shown().size());
}

// A second pass counts its failures afresh; one that stops at the sky leaves
// COMP.TMP of the earlier filter open; the run's end erases the three files
// the run created.
TEST_F(FilterPass, TheSampleFilesLiveFromThePassThatMakesThemToTheRunsEnd) {
  open(nightOfFilterV());
  run->chosenFilter = 3;
  runFilterPass(*run);
  run->chosenFilter = 4;  // nothing observed in R
  screen.fake.transcript.clear();
  runFilterPass(*run);
  EXPECT_EQ(shown(), "\r\nAveraging SKY Observations ...\r\n\nThere is NO SKY INTEGRATION in Filter R\r\n");
  for (const SampleFile& file : run->samples) {
    SCOPED_TRACE(std::string(file.name));
    EXPECT_TRUE(file.created);
    EXPECT_TRUE(isOpen(file.lookup.file));
    EXPECT_FALSE(isOpen(file.writer.file));
    EXPECT_TRUE(test::fileExists(std::string(file.name)));
  }
  EXPECT_EQ(run->samples[kSkyA].lookup.sampleCount, 0);
  EXPECT_EQ(run->samples[kComparison].lookup.sampleCount, 3);
  finishRun(*run);
  for (const SampleFile& file : run->samples) {
    SCOPED_TRACE(std::string(file.name));
    EXPECT_FALSE(file.created);
    EXPECT_FALSE(isOpen(file.lookup.file));
    EXPECT_FALSE(test::fileExists(std::string(file.name)));
  }
}

}  // namespace
}  // namespace photred
