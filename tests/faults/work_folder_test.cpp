// The built program and its working folder: runs started together in one
// folder each make the report they make alone (the second waits, saying
// which run it waits for, and Ctrl-C ends that wait); a run in another
// folder never waits; a folder that cannot take new files is refused right
// after the file names, before the first question, with nothing created.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "obs_fixture.h"

namespace photred {
namespace {

using test::filesHere;
using test::kReduceV;
using test::observingRun;
using test::TempDir;
using Names = std::set<std::string>;

constexpr const char* kWaitMessage = "is using the sample files of this folder:\r\nwaiting until it ends ...";
constexpr const char* kFirstQuestion = "(CLOCK Time - TRUE Time)";

std::string textOf(const std::string& path) {
  auto bytes = test::readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Two nights that differ in every pass: another length, so other sky
// times, other comparison samples and other report lines.
void writeTwoNights() {
  test::writeNight("a.obs", observingRun(1500));
  test::writeNight("b.obs", observingRun(2300));
}

// The lock of the folder `path` as a photred run holds it, taken by this
// test: the folder's flock and the shared POSIX lock that names its holder.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    struct flock mark = {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0 && fcntl(fd_, F_SETLK, &mark) == 0;
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

test::StartedChild startPhotred(const std::vector<std::string>& args, const std::string& answers,
                                const std::function<bool()>& beforeExec = {}) {
  return test::startChild(test::photredBinary(), args, answers, test::Streams::Together, false, beforeExec);
}

// Before the lock, 40 of 40 such pairs mixed up their sample files.
TEST(WorkFolder, RunsStartedTogetherInOneFolderEachMakeTheReportTheyMakeAlone) {
  TempDir dir;
  writeTwoNights();
  ASSERT_EQ(test::runProgram({"a.obs", "a.red"}, kReduceV).status, 0);
  ASSERT_EQ(test::runProgram({"b.obs", "b.red"}, kReduceV).status, 0);
  const std::string aloneA = textOf("a.red");
  const std::string aloneB = textOf("b.red");
  ASSERT_NE(aloneA, aloneB);
  constexpr int kPairs = 40;
  int waited = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    std::filesystem::remove("a.red");
    std::filesystem::remove("b.red");
    // Both children wait for one byte of `go` before they start photred,
    // so that the two runs start at the same moment.
    int go[2];
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    auto startTogether = [&go] {
      char byte;
      return read(go[0], &byte, 1) == 1;
    };
    test::StartedChild a = startPhotred({"a.obs", "a.red"}, kReduceV, startTogether);
    test::StartedChild b = startPhotred({"b.obs", "b.red"}, kReduceV, startTogether);
    ASSERT_EQ(write(go[1], "go", 2), 2);
    close(go[0]);
    close(go[1]);
    test::ChildRun runA = test::finishChild(a);
    test::ChildRun runB = test::finishChild(b);
    EXPECT_EQ(runA.status, 0) << runA.out;
    EXPECT_EQ(runB.status, 0) << runB.out;
    EXPECT_EQ(textOf("a.red"), aloneA);
    EXPECT_EQ(textOf("b.red"), aloneB);
    waited += (runA.out.find(kWaitMessage) != std::string::npos) + (runB.out.find(kWaitMessage) != std::string::npos);
  }
  EXPECT_EQ(filesHere(), (Names{"a.obs", "b.obs", "a.red", "b.red"}));
  // Most pairs overlapped (one run waited for the other), or the test would
  // prove little.
  EXPECT_GT(waited, kPairs / 4) << waited << " of " << kPairs << " runs waited";
}

TEST(WorkFolder, AWaitingRunNamesTheRunItWaitsForAndGoesOnWhenItEnds) {
  TempDir dir;
  test::writeNight("night.obs", observingRun(20));
  ASSERT_EQ(test::runProgram({"night.obs", "alone.red"}, kReduceV).status, 0);
  const std::string alone = textOf("alone.red");
  std::filesystem::remove("alone.red");

  HeldLock lock(dir.path());
  ASSERT_TRUE(lock.held());
  test::StartedChild child = startPhotred({"night.obs", "out.red"}, kReduceV);
  const std::string message = "Another photred run (process " + std::to_string(getpid()) + ") " + kWaitMessage;
  ASSERT_TRUE(test::waitForOutput(child, [&](const std::string& out) { return out.find(message) != std::string::npos; }))
      << test::outputSoFar(child);
  usleep(100000);  // while it waits, it asks nothing and creates nothing
  EXPECT_EQ(test::outputSoFar(child).find(kFirstQuestion), std::string::npos);
  EXPECT_EQ(filesHere(), Names{"night.obs"});
  lock.release();
  test::ChildRun run = test::finishChild(child);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Another photred run"), run.out.rfind("Another photred run")) << "said once\n" << run.out;
  EXPECT_EQ(textOf("out.red"), alone);
  EXPECT_EQ(filesHere(), (Names{"night.obs", "out.red"}));
}

TEST(WorkFolder, CtrlCEndsTheWaitWithNothingCreated) {
  TempDir dir;
  test::writeNight("night.obs", observingRun(20));
  const std::string earlier = "an earlier report\r\n";
  test::writeFileBytes("out.red", std::vector<std::uint8_t>(earlier.begin(), earlier.end()));
  HeldLock lock(dir.path());
  ASSERT_TRUE(lock.held());
  test::StartedChild child = startPhotred({"night.obs", "out.red"}, kReduceV);
  ASSERT_TRUE(test::waitForOutput(child, [](const std::string& out) { return out.find(kWaitMessage) != std::string::npos; }))
      << test::outputSoFar(child);
  kill(child.pid, SIGINT);
  test::ChildRun run = test::finishChild(child);
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_EQ(filesHere(), (Names{"night.obs", "out.red"}));
  EXPECT_EQ(textOf("out.red"), earlier);
}

TEST(WorkFolder, ARunInAnotherFolderNeverWaits) {
  TempDir dir;
  std::filesystem::create_directory("other");
  test::writeNight("other/night.obs", observingRun(20));
  HeldLock lock(dir.path());
  ASSERT_TRUE(lock.held());
  const std::string other = dir.file("other");
  test::StartedChild child =
      startPhotred({"night.obs", "out.red"}, kReduceV, [&other] { return chdir(other.c_str()) == 0; });
  test::ChildRun run = test::finishChild(child);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Another photred run"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists("other/out.red"));
}

// In the child: a private mount namespace in which `folder` is an empty
// file system mounted read-only, made the current directory.  Writes fail
// there for root too.
bool enterReadOnlyFolder(const std::string& folder) {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0 && chdir(folder.c_str()) == 0;
}

TEST(WorkFolder, AFolderThatTakesNoFilesIsRefusedBeforeTheFirstQuestion) {
  TempDir dir;
  test::writeNight("night.obs", observingRun(20));
  std::filesystem::create_directory("locked");
  const std::string folder = dir.file("locked");
  const std::string night = dir.file("night.obs");
  const std::string report = dir.file("out.red");
  std::function<bool()> enter = [&folder] { return chdir(folder.c_str()) == 0; };
  int expectedError = EACCES;
  if (geteuid() == 0) {  // permissions do not stop root: a read-only mount does
    enter = [&folder] { return enterReadOnlyFolder(folder); };
    expectedError = EROFS;
  } else {
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  }
  test::StartedChild child = startPhotred({night, report}, kReduceV, enter);
  test::ChildRun run = test::finishChild(child);
  chmod(folder.c_str(), 0755);
  if (run.status == 126) {
    GTEST_SKIP() << "no folder on which writes fail can be made here: running as root, a read-only tmpfs needs "
                    "a private mount namespace (CAP_SYS_ADMIN), which this machine refuses";
  }
  EXPECT_EQ(run.status, expectedError) << run.out;
  const std::string refusal = "photred cannot make its sample files in " + folder +
                              ":\r\nRuntime error " + std::to_string(expectedError) + " at create photred-probe.tmp.\r\n";
  const std::string echo = "OUTPUT DATA File : " + report + "\r\n";
  EXPECT_NE(run.out.find(echo + refusal), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(kFirstQuestion), std::string::npos) << run.out;
  EXPECT_EQ(filesHere(), (Names{"night.obs", "locked"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace photred
