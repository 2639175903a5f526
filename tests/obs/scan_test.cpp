// The upward walk to the next selected integration: every selected record in
// order across block boundaries, nothing past recordCount, one read per block.
#include "obs/scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_console.h"
#include "fake_file_system.h"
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
  openObservationFile(obs, "n.obs");
  countRecords(obs);
  trimRecordCount(obs);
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

}  // namespace
}  // namespace photred
