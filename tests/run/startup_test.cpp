// The run driver so far: the start-up screen, the names and their echo rows,
// the refusals of unusable files, and the end of the run.
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "obs_fixture.h"
#include "run/run_driver.h"

namespace photred {
namespace {

using test::RecordingConsole;
using test::TempDir;

using test::fileExists;
using test::kDefaultAnswers;

// Runs the driver in-process on a recording console: a test queues its answers in `screen`, calls
// run(), then reads the exit status, the screen and the transcript. The console lives as long as
// the test, so what one run() writes is still there at the next.
class Startup : public ::testing::Test {
 protected:
  // `args` starts at the input file's name; the program's name is not among them. The RunState is
  // new at every call and is destroyed before the console scope ends.
  int run(std::vector<const char*> args) {
    ConsoleScope scope(console);
    auto state = std::make_unique<RunState>();
    return runPhotred(*state, static_cast<int>(args.size()), args.data());
  }
  void writeSmallNight() {
    test::ObsFields f;
    test::writeNight("n.obs", {test::makeRecord(f)});
  }
  TempDir dir;
  RecordingConsole console;
  // The console inside the recorder. Clearing the screen through this reference would add no entry
  // to `pages`.
  test::FakeConsole& screen = console.fake;
};

TEST_F(Startup, ScreenAndEchoRows) {
  writeSmallNight();
  screen.addLines(kDefaultAnswers);
  // Both names come without an extension; the echo rows checked below show them completed to n.obs
  // and out.red.
  EXPECT_EQ(run({"n", "out"}), 0);
  // Page 1: the start-up screen and the dialogue, as the filter loop found them.
  ASSERT_GE(console.pages.size(), 2u);
  const std::vector<std::string> rows = {"",
                                         "60-cm Mt.KELMAR Telescope Photoelectric PHOTOMETER",
                                         "",
                                         "                 REDUCING SOFTWARE",
                                         "                Version 08-JUN-2005",
                                         ""};
  // Rows count from 1, the vector from 0: r = 1 compares row 2.
  for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(console.pageRow(1, static_cast<int>(r + 1)), rows[r]) << r + 1;
  EXPECT_NE(console.pageRow(1, 7).find("photred"), std::string::npos);
  EXPECT_EQ(console.pageRow(1, 8), "Manual: man photred; photred --help for the usage");
  EXPECT_EQ(console.pageRow(1, 9), "    (observation time = time of START of duration)");
  EXPECT_EQ(console.pageRow(1, 10), "");
  EXPECT_EQ(console.pageRow(1, 11), " INPUT DATA File : n.obs");
  EXPECT_EQ(console.pageRow(1, 12), "OUTPUT DATA File : out.red");
  EXPECT_EQ(console.pageRow(1, 13), "");
  EXPECT_EQ(console.pageRow(1, 14), "Enter SOLAR TIME CORRECTION in SECONDS");
  // Trailing blanks do not show in a captured row, so the 11 blanks are looked for in the
  // transcript: 11 + CR LF = 13 characters.
  EXPECT_EQ(screen.transcript.substr(0, 13), std::string(11, ' ') + "\r\n");
  EXPECT_TRUE(fileExists("out.red"));
}

TEST_F(Startup, AMissingInputIsARuntimeErrorRightAfterItsEcho) {
  // No answers are queued: the run has to fail before its first question.
  EXPECT_EQ(run({"missing.obs", "out.red"}), 2);
  EXPECT_EQ(screen.screenRow(11), " INPUT DATA File : missing.obs");
  EXPECT_EQ(screen.screenRow(12), "Runtime error 2 at open missing.obs.");
  EXPECT_FALSE(fileExists("out.red"));
}

TEST_F(Startup, UnusableFilesAreRefusedBeforeAnythingIsCreated) {
  struct Case {
    std::size_t bytes;
    const char* says;
  };
  // The last file, 524288 bytes, is all zeros like the others, yet is refused for its size.
  const Case cases[] = {{0, "holds no integration"}, {100, "holds no integration"}, {256, "holds no integration"},
                        {4096 * 128, "too large"}};
  for (const auto& c : cases) {
    test::writeFileBytes("bad.obs", std::vector<std::uint8_t>(c.bytes, 0));
    // Without this, the message of an earlier case would satisfy the search for a later one.
    screen.transcript.clear();
    EXPECT_EQ(run({"bad.obs", "out.red"}), 1) << c.bytes;
    EXPECT_NE(screen.transcript.find(c.says), std::string::npos) << screen.transcript;
    EXPECT_FALSE(fileExists("out.red"));
  }
}

TEST_F(Startup, AReportThatCannotBeCreatedIsARuntimeErrorAfterItsEcho) {
  // The input must be usable, or the run would stop before it tries to create the report.
  writeSmallNight();
  EXPECT_EQ(run({"n.obs", "no/such/dir/out.red"}), 2);
  EXPECT_EQ(screen.screenRow(12), "OUTPUT DATA File : no/such/dir/out.red");
  EXPECT_EQ(screen.screenRow(13), "Runtime error 2 at create no/such/dir/out.red.");
}

}  // namespace
}  // namespace photred
