// The upward walk to the next selected integration: every selected record in
// order across block boundaries, nothing past recordCount, one read per block;
// the batches of one block, and the test of a whole block at a time against
// the test of one record.
#include "obs/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "random_bits.h"

#include "fake_console.h"
#include "fake_file_system.h"
#include "night_fixture.h"
#include "obs_fixture.h"

namespace photred {
namespace {

TEST(NextSelected, FindsEverySelectedRecordAcrossBlocksAndReadsEachBlockOnce) {
  test::TempDir dir;
  test::FakeConsole screen;
  ConsoleScope consoleScope(screen);
  test::FakeFileSystem files;
  FileSystemScope fileScope(files);

  const std::vector<int> wanted = {1, 511, 512, 513, 1024, 1025, 1500};
  std::vector<ObsRecord> night;
  for (int n = 1; n <= 1500; ++n) {
    test::ObsFields f;
    f.star = std::find(wanted.begin(), wanted.end(), n) != wanted.end() ? 9 : 8;
    f.count = n;  // 10 s: rate n / 10
    night.push_back(test::makeRecord(f));
  }
  test::ObsFields skipped;  // would be selected but for its skip bit
  skipped.star = 9;
  skipped.skip1 = true;
  night[699] = test::makeRecord(skipped);
  test::writeNight("n.obs", night);

  ObservationFile obs;
  ASSERT_EQ(openNight(obs, "n.obs", false), NightRefusal::None);
  ASSERT_EQ(obs.recordCount, 1500);
  const int readsBefore = files.calls(test::Op::Read, "n.obs");
  DecodingContext decoding;
  NightScan scan{obs, decoding};
  const Selection nine{0, 9, 3, true};
  std::vector<int> found;
  Integration in{};
  int recordNumber = 0;
  while (nextSelected(scan, nine, recordNumber, in)) {
    found.push_back(recordNumber);
    EXPECT_EQ(in.rate.value(), Real6(recordNumber / 10.0L).value());
  }
  EXPECT_EQ(found, wanted);
  EXPECT_EQ(recordNumber, 1500);
  EXPECT_EQ(files.calls(test::Op::Read, "n.obs") - readsBefore, 3);  // blocks 0, 1 and 2
  EXPECT_FALSE(nextSelected(scan, nine, recordNumber, in));
  closeFile(obs.file);
}

class Scan : public test::NightFixture {};

// Batches of at most `capacity` from one block at a time: the numbers of
// the records of each batch, and where recordNumber is left after it.
TEST_F(Scan, BatchesStayInOneBlockAndEndWhereTheBlockEnds) {
  const std::vector<int> wanted = {1, 2, 3, 4, 5, 8, 9, 13, 510, 511, 512, 513, 600};
  std::vector<ObsRecord> night;
  for (int n = 1; n <= 700; ++n) {
    test::ObsFields f;
    f.star = std::find(wanted.begin(), wanted.end(), n) != wanted.end() ? 9 : 8;
    f.count = n;
    night.push_back(test::makeRecord(f));
  }
  openNight(night);
  const Selection nine{0, 9, 3, true};
  const struct {
    std::vector<int> batch;
    int recordNumberAfter;
  } expected[] = {{{1, 2, 3}, 3}, {{4, 5, 8}, 8}, {{9, 13, 510}, 510}, {{511, 512}, 512}, {{513, 600}, 700}, {{}, 700}};
  int recordNumber = 0;
  for (const auto& e : expected) {
    Integration out[3];
    const int found = nextSelectedInBlock(scan, nine, recordNumber, out, 3);
    std::vector<int> numbers;
    for (int i = 0; i < found; ++i) numbers.push_back(static_cast<int>(out[i].rate.value() * 10 + 0.5L));
    EXPECT_EQ(numbers, e.batch);
    EXPECT_EQ(recordNumber, e.recordNumberAfter);
  }
}

// Random records, many of them one byte away from being taken (or taken
// whatever their other bytes hold), at every position of a block: the walk
// takes exactly those that the record test takes.
TEST_F(Scan, TheBlockSearchTakesWhatTheRecordTestTakes) {
  test::RandomBits next(0x2545F4914F6CDD1Dull);
  const Selection wanted{1, 15, 4, false};
  ObsRecord taken{};
  taken.star = 15;
  taken.filterSky = 4 | kSkyBit;
  taken.flags = kChannelBit;
  std::vector<ObsRecord> night(1100);
  for (auto& r : night) {
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
      const std::uint64_t word = next();
      std::memcpy(bytes + i, &word, 8);
    }
    std::memcpy(&r, bytes, 16);
    r.durationBcd[0] = 0x01;  // never a zero duration: every record is a usable one
    switch (next() % 6) {
      case 0: break;  // as drawn
      case 1:         // taken, whatever the other bytes
        r.star = taken.star, r.filterSky = taken.filterSky;
        r.flags = static_cast<std::uint8_t>((r.flags & ~(kChannelBit | kSkipBits)) | taken.flags);
        break;
      case 2: r.star = taken.star, r.filterSky = taken.filterSky, r.flags = static_cast<std::uint8_t>(r.flags | 0x01); break;
      case 3: r.star = taken.star, r.flags = taken.flags; break;        // filter or sky bit may differ
      case 4: r.filterSky = taken.filterSky, r.flags = taken.flags; break;  // the star may differ
      default: r = taken, r.flags = static_cast<std::uint8_t>(taken.flags | 0x40); break;  // a skip bit
    }
  }
  openNight(night);
  std::vector<int> expected;
  for (int n = 1; n <= obs.recordCount; ++n) {
    if (selects(wanted, night[n - 1])) expected.push_back(n);
  }
  ASSERT_GT(expected.size(), 100u);
  std::vector<int> found;
  Integration in{};
  int recordNumber = 0;
  while (nextSelected(scan, wanted, recordNumber, in)) found.push_back(recordNumber);
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace photred
