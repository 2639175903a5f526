// Shared by the tests of the passes: sample files written and read back as
// plain 12-byte records (time, value), so that the tests see exactly the
// bytes the passes wrote; the integrations of their fixture nights (the
// nights themselves open through night_fixture.h); and the fixture that
// hands the passes their context.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "night_fixture.h"
#include "obs_fixture.h"
#include "platform/console.h"
#include "sky/pass_context.h"
#include "sky/sample_file.h"

namespace photred::test {

struct Sample {
  long double time;   // seconds
  long double value;  // counts per second
};

// The records of a sample file; fails the test when its size is not a whole
// number of records.
inline std::vector<Sample> readSamples(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readFileBytes(path);
  EXPECT_EQ(bytes.size() % sizeof(SampleRecord), 0u) << path;
  std::vector<Sample> samples;
  for (std::size_t at = 0; at + sizeof(SampleRecord) <= bytes.size(); at += sizeof(SampleRecord))
    samples.push_back({Real6::fromBytes(&bytes[at]), Real6::fromBytes(&bytes[at + 6])});
  return samples;
}

// Writes the samples, each value rounded to a Real6, as 12-byte records.
inline void writeSamples(const std::string& path, const std::vector<Sample>& samples) {
  std::vector<std::uint8_t> bytes;
  for (const auto& s : samples)
    for (const Real6 r : {Real6(s.time), Real6(s.value)}) bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  writeFileBytes(path, bytes);
}

// The samples written are exactly the expected ones, each rounded to a Real6.
inline void expectSamples(const std::vector<Sample>& got, const std::vector<Sample>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "sample " << i + 1);
    EXPECT_TRUE(sameStored(Real6(got[i].time), Real6(expected[i].time))) << static_cast<double>(got[i].time);
    EXPECT_TRUE(sameStored(Real6(got[i].value), Real6(expected[i].value))) << static_cast<double>(got[i].value);
  }
}

inline constexpr double kT0 = 72000.0;  // 20:00, seconds of the day: where the fixture nights start

// The fields of an integration of `star` in `filter` on `channel` (0 = A), sky or star.
inline ObsFields integrationOf(int star, int filter, int channel, bool sky) {
  ObsFields f;
  f.star = star;
  f.filter = filter;
  f.channel = channel;
  f.sky = sky;
  return f;
}

// One integration starting at `startSeconds` (clock time, seconds of the
// day) that lasts `durationMs` and counts `count` photons; the other fields
// from `base`.
inline ObsRecord integrationAt(ObsFields base, double startSeconds, long count, long durationMs = 10000) {
  atSeconds(base, startSeconds);
  base.count = count;
  base.durationMs = durationMs;
  return makeRecord(base);
}

// The night fixture with what a pass takes: settings (dead times 0 unless a
// test sets them), filter 3, and the failed dead-time corrections counted
// and announced with the bell on the fake console, as the run layer rings it.
class PassFixture : public NightFixture {
 protected:
  static void bell() { console().write("\a"); }
  PassContext pass() { return PassContext{scan, settings, filter, failures}; }

  RunSettings settings = [] {
    RunSettings s;
    s.deadTimes[0] = 0.0L;
    s.deadTimes[1] = 0.0L;
    return s;
  }();
  std::uint8_t filter = 3;
  DeadTimeFailures failures{0, bell};
};

// Opens a hand-written sample file for reading, as a pass leaves the file it
// wrote.
inline void openWritten(SampleFile& file, const std::vector<Sample>& samples) {
  writeSamples(std::string(file.name), samples);
  openSampleFile(file);
}

}  // namespace photred::test
