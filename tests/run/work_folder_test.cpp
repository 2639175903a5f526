// The working folder's lock and probe through the counting, failing file
// system: a folder that cannot be locked is said once and the run goes on;
// a probe name that is taken is passed over, the file of that name kept; a
// probe that cannot be made or erased ends the run before the first
// question, after a line that names the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "fake_file_system.h"
#include "obs_fixture.h"
#include "run/run_driver.h"
#include "run_fixture.h"

namespace photred {
namespace {

using test::Op;

class WorkFolderRun : public ::testing::Test {
 protected:
  WorkFolderRun() { test::writeNight("n.obs", {test::makeRecord(test::ObsFields{})}); }
  int run() {
    screen.addLines(test::kDefaultAnswers);
    ConsoleScope consoleScope(screen);
    FileSystemScope fileScope(files);
    auto state = std::make_unique<RunState>();
    const char* args[] = {"n.obs", "out.red"};
    return runPhotred(*state, 2, args);
  }
  test::TempDir dir;
  test::FakeConsole screen;
  test::FakeFileSystem files;
};

TEST_F(WorkFolderRun, TakesTheLockOnceAndLetsGoOfItAtTheEnd) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.calls(Op::OpenFolder, "."), 1);
  EXPECT_EQ(files.calls(Op::LockFolder, "."), 1);
  EXPECT_EQ(files.calls(Op::Close, "."), 1);
  EXPECT_EQ(files.calls(Op::LockHolder), 0);  // no one else held it
}

TEST_F(WorkFolderRun, AFolderThatCannotBeLockedIsSaidOnceAndTheRunGoesOn) {
  files.failOn(Op::LockFolder, ".", ENOLCK);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(test::occurrences(screen.transcript, "Warning: this folder cannot be locked (error 37): run one photred "
                                                 "at a time here.\r\n"),
            1u);
  EXPECT_TRUE(test::fileExists("out.red"));
}

TEST_F(WorkFolderRun, ATakenProbeNameIsPassedOver) {
  test::writeFileBytes("photred-probe.tmp", {'k', 'e', 'p', 't'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(test::readFileBytes("photred-probe.tmp"), (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
  EXPECT_EQ(files.calls(Op::Erase, "photred-probe-1.tmp"), 1);
  EXPECT_FALSE(test::fileExists("photred-probe-1.tmp"));
}

TEST_F(WorkFolderRun, AProbeThatFailsEndsTheRunBeforeTheFirstQuestion) {
  struct Case {
    Op op;
    int errorNumber;
    const char* report;
  };
  const Case cases[] = {{Op::CreateNew, EACCES, "Runtime error 13 at create photred-probe.tmp."},
                        {Op::CreateNew, ENOSPC, "Runtime error 28 at create photred-probe.tmp."},
                        {Op::Erase, EPERM, "Runtime error 1 at erase photred-probe.tmp."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    files = test::FakeFileSystem();
    screen = test::FakeConsole();
    files.failOn(c.op, "photred-probe.tmp", c.errorNumber);
    EXPECT_EQ(run(), c.errorNumber);
    EXPECT_NE(screen.transcript.find("OUTPUT DATA File : out.red\r\nphotred cannot make its sample files in " +
                                     dir.path() + ":\r\n" + c.report + "\r\n"),
              std::string::npos)
        << screen.transcript;
    EXPECT_EQ(screen.transcript.find("CLOCK Time"), std::string::npos);
    EXPECT_FALSE(test::fileExists("out.red"));
  }
}

}  // namespace
}  // namespace photred
