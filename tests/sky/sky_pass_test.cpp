// Sky averaging: which integrations form a group, which members a group's
// sample keeps, and the 12-byte records that reach SKYA.TMP and SKYB.TMP.
#include "sky/sky_pass.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "sample_fixture.h"
#include "sky/dead_time.h"

namespace photred {
namespace {

using test::expectSamples;
using test::integrationAt;
using test::kT0;
using test::Sample;

constexpr long double kMid = kT0 + 5.0;  // the middle of a 10 s integration started at kT0

// Sky of star 1 in filter 3, channel A.
test::ObsFields skyA() { return test::integrationOf(1, 3, 0, true); }

class SkyAverage : public test::PassFixture {
 protected:
  ~SkyAverage() override {
    for (SampleFile& sky : skies) abandonSampleFile(sky);
  }
  std::vector<Sample> average(std::uint8_t channel = 0, Real6 deadTime = 0.0L) {
    settings.starOfChannel[channel] = 1;
    settings.deadTimes[channel] = deadTime;
    averageSky(pass(), channel, skies[channel]);
    return test::readSamples(dir.file(std::string(SampleFileNames[channel])));
  }
  SampleFile skies[2] = {SampleFile(SampleFileNames[kSkyA]), SampleFile(SampleFileNames[kSkyB])};
};

struct Member {
  double start;     // clock seconds
  long count;       // photons
  long durationMs;  // of the integration
};

struct GroupCase {
  const char* what;
  std::vector<Member> members;
  std::vector<Sample> samples;
};

TEST_F(SkyAverage, GroupsByGapsAndRejectsMembersThatDeviateFromTheMean) {
  const GroupCase cases[] = {
      {"a single member keeps its own time and rate", {{kT0, 1234, 10000}}, {{kMid, 1234.0L / 10}}},
      {"100 and 300 both deviate by half", {{kT0, 1000, 10000}, {kT0 + 10, 3000, 10000}}, {}},
      {"150 among three 100s is left out, the time spans all four",
       {{kT0, 1000, 10000}, {kT0 + 10, 1000, 10000}, {kT0 + 20, 1000, 10000}, {kT0 + 30, 1500, 10000}},
       {{kT0 + 20, 100}}},
      {"80 and 120 deviate by exactly a fifth: both left out", {{kT0, 800, 10000}, {kT0 + 10, 1200, 10000}}, {}},
      {"a step just below twice the duration joins",
       {{kT0, 1000, 10000}, {kT0 + 19.9, 1100, 10000}},
       {{(kMid + kMid + 19.9L) / 2, 105}}},
      {"a step of exactly twice the duration starts a new group",
       {{kT0, 1000, 10000}, {kT0 + 20, 1100, 10000}},
       {{kMid, 100}, {kMid + 20, 110}}},
      {"a zero duration ends its group, whose mean of 0 keeps its zero rate",
       {{kT0, 0, 0}, {kT0 + 0.5, 1000, 10000}, {kT0 + 10.5, 1000, 10000}},
       {{kT0, 0}, {kT0 + 10.5, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ObsRecord> night;
    for (const auto& m : c.members) night.push_back(integrationAt(skyA(), m.start, m.count, m.durationMs));
    openNight(night);
    expectSamples(average(), c.samples);
  }
}

TEST_F(SkyAverage, AGroupHoldsAtMostOneHundredIntegrations) {
  std::vector<ObsRecord> night;
  for (int i = 0; i < 250; ++i) night.push_back(integrationAt(skyA(), kT0 + 10 * i, 1000));
  openNight(night);
  // Members 1-100, 101-200 and 201-250, each sample at the midpoint of its first and last time.
  expectSamples(average(), {{kMid + 495, 100}, {kMid + 1495, 100}, {kMid + 2245, 100}});
}

TEST_F(SkyAverage, OtherIntegrationsNeitherJoinNorSplitAGroup) {
  // Each stranger is far off in rate (an outlier if it joined) and in time
  // (a gap if it counted).
  auto stranger = [](auto change) {
    test::ObsFields f = skyA();
    change(f);
    return integrationAt(f, kT0 + 5000, 1000000);
  };
  openNight({integrationAt(skyA(), kT0, 1000), stranger([](auto& f) { f.filter = 4; }),
             stranger([](auto& f) { f.star = 2; }), stranger([](auto& f) { f.channel = 1; }),
             stranger([](auto& f) { f.sky = false; }), stranger([](auto& f) { f.skip1 = true; }),
             stranger([](auto& f) { f.skip6 = true; }), stranger([](auto& f) { f.skip7 = true; }),
             integrationAt(skyA(), kT0 + 10, 1100)});
  expectSamples(average(), {{kMid + 5, 105}});
}

TEST_F(SkyAverage, RatesAreCorrectedWithTheGivenDeadTime) {
  const Real6 deadTime = 50e-9L;
  test::ObsFields b = skyA();
  b.channel = 1;
  openNight({integrationAt(b, kT0, 1000000), integrationAt(b, kT0 + 100, 9000000, 1000)});
  HeldReal6 corrected = 100000.0L;
  ASSERT_TRUE(correctDeadTime(deadTime, corrected));
  ASSERT_GT(corrected.value(), 100500.0L);
  // The second rate, 9 * 10^6 counts per second, lies above 1/(e tau): it stays as observed.
  expectSamples(average(1, deadTime), {{kMid, corrected}, {kT0 + 100.5L, 9000000}});
  EXPECT_EQ(failures.count, 1);
  EXPECT_EQ(screen.bells(), 1);
}

// The reading handle of the earlier filter is closed, the file made anew and
// written, the writer closed, and the new file reopened for reading with a
// fresh lookup state.
TEST_F(SkyAverage, TheFileIsMadeAnewWrittenAndReopenedForReading) {
  SampleFile& skyB = skies[kSkyB];
  test::openWritten(skyB, {{1, 1}, {2, 2}, {3, 3}});
  ASSERT_TRUE(isOpen(skyB.lookup.file));
  skyB.lookup.position = 3;
  test::ObsFields b = skyA();
  b.channel = 1;
  openNight({integrationAt(b, kT0, 1000)});
  expectSamples(average(1), {{kMid, 100}});
  EXPECT_EQ(files.calls(test::Op::Close, "SKYB.TMP"), 2);  // the earlier reading handle, the writer
  EXPECT_EQ(files.calls(test::Op::Create, "SKYB.TMP"), 1);
  EXPECT_EQ(files.calls(test::Op::OpenForReading, "SKYB.TMP"), 2);
  EXPECT_FALSE(isOpen(skyB.writer.file));
  EXPECT_TRUE(isOpen(skyB.lookup.file));
  EXPECT_TRUE(skyB.created);
  EXPECT_EQ(skyB.lookup.sampleCount, 1);
  EXPECT_EQ(skyB.lookup.position, 1);
  EXPECT_EQ(skyB.lookup.cacheFirst, 2);  // nothing cached
  EXPECT_EQ(files.calls(test::Op::Create, "SKYA.TMP"), 0);
}

// The file of the earlier filter is erased before the new one is created:
// a SKYA.TMP that is a link is replaced, and what it points to stays as it
// was; where there is nothing to erase, nothing is said.
TEST_F(SkyAverage, TheFileReplacesALinkOfItsNameAndLeavesItsTargetAlone) {
  test::writeFileBytes(dir.file("precious.dat"), {1, 2, 3});
  ASSERT_EQ(symlink("precious.dat", dir.file("SKYA.TMP").c_str()), 0);
  openNight({integrationAt(skyA(), kT0, 1000)});
  expectSamples(average(), {{kMid, 100}});
  EXPECT_EQ(test::readFileBytes(dir.file("precious.dat")), (std::vector<std::uint8_t>{1, 2, 3}));
  struct stat st {};
  ASSERT_EQ(lstat(dir.file("SKYA.TMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(files.calls(test::Op::Erase, "SKYA.TMP"), 1);
  EXPECT_EQ(failures.count, 0);
  expectSamples(average(), {{kMid, 100}});  // again, over the file just written
  EXPECT_EQ(screen.transcript, "");
}

TEST_F(SkyAverage, AFailedWriteEndsThePassWithAFileError) {
  openNight({integrationAt(skyA(), kT0, 1000)});
  files.failOn(test::Op::Write, "SKYA.TMP", ENOSPC);
  try {
    average();
    FAIL() << "the run went on";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation, "write");
    EXPECT_EQ(error.name, "SKYA.TMP");
    EXPECT_EQ(error.errorNumber, ENOSPC);
  }
  EXPECT_EQ(screen.transcript, "");  // the run's exit point shows it, not the pass
}

}  // namespace
}  // namespace photred
