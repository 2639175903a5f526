// A fixture night opened as the run opens it, for the tests of everything
// that walks the night: a fresh current directory, a fake console and a
// counting file system.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "fake_console.h"
#include "fake_file_system.h"
#include "obs/block_reader.h"
#include "obs/scan.h"
#include "obs_fixture.h"
#include "platform/files.h"

namespace photred::test {

// A night in a fresh current directory, with a fake console and a counting
// file system, opened as the run opens it (trailing empty records dropped,
// no clock correction).
class NightFixture : public ::testing::Test {
 protected:
  ~NightFixture() override { abandonFile(obs.file); }
  void openNight(const std::vector<ObsRecord>& records) {
    writeNight(dir.file("night.obs"), records);
    refusal = photred::openNight(obs, dir.file("night.obs"), false);
  }

  TempDir dir;
  FakeConsole screen;
  ConsoleScope consoleScope{screen};
  FakeFileSystem files;
  FileSystemScope fileScope{files};
  ObservationFile obs;
  NightRefusal refusal = NightRefusal::None;  // of the night opened last
  DecodingContext decoding;
  NightScan scan{obs, decoding};
};

}  // namespace photred::test
