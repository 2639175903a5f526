// photred itself driven by a file of answers on its standard input: what the
// real console makes of a script (the echo of every line, CR LF line ends,
// the key wait's line, control characters), the exit status at the end of
// the input, and a terminating signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "obs_fixture.h"
#include "run_fixture.h"

namespace photred {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::photredProgram().empty()) GTEST_SKIP() << "PHOTRED_BINARY is not set (run the tests through ctest)";
    test::ObsFields f;
    test::writeNight("n.obs", {test::makeRecord(f)});
  }
  // Runs photred with `args` on the answers `script` (written as they stand);
  // gives the exit status and keeps what it wrote in `screen`.
  int run(const std::string& args, const std::string& script) {
    test::writeFileBytes("answers.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
    std::string command = "'" + test::photredProgram() + "' " + args + " < answers.txt > screen.txt 2>&1";
    int status = std::system(command.c_str());
    screen = readText("screen.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool shows(const std::string& text) const { return screen.find(text) != std::string::npos; }

  test::TempDir dir;
  std::string screen;
};

TEST_F(ScriptRun, EveryAnswerIsEchoedBesideItsPromptAndTheRunEndsNormally) {
  // CR LF line ends, a bad format with its key line, a filter that matches nothing.
  ASSERT_EQ(run("n.obs out.red", "abc\r\nany key\r\n\r\n\r\n-3e-8\r\n1\r\n2\r\n\r\nX\r\nV\r\nn\r\n"), 0) << screen;
  // The key line is echoed behind the message; the question stands again on
  // the next row, with the empty answer behind it.
  EXPECT_TRUE(shows("(CLOCK Time - TRUE Time)  [0] : abc\r\n\r\n\aBAD NUMBER FORMAT !!!  ==>  REPEAT !    Press any key ... "
                    "any key\r\n(CLOCK Time - TRUE Time)  [0] : \r\n\r\nEnter DEAD TIME Values in SECONDS :\r\n"))
      << screen;
  EXPECT_TRUE(shows("      - for Channel B  [ 3.0E-0008] : -3e-8\r\n"));
  EXPECT_TRUE(shows("Main Star No.: 1\r\nComp Star No.: 2\r\n"));
  EXPECT_TRUE(shows("Enter FILTER NUMBER or NAME: X\r\n\nEnter FILTER NUMBER or NAME: V\r\n"));
  EXPECT_TRUE(shows("Reduce MORE Filters (y/n) ? n\r\n"));
  EXPECT_FALSE(shows("\x1b"));  // no cursor addressing into a file
  EXPECT_FALSE(shows("\r\r"));
}

// A transcript reads like the session it replays: every key wait shows the
// line that answered it, and every question asked again after a bad format
// stands again on a row of its own, with the corrected answer behind it.
TEST_F(ScriptRun, AQuestionAskedAgainStandsOnItsOwnRowWithItsAnswer) {
  const std::string bad = "\r\n\r\n\aBAD NUMBER FORMAT !!!  ==>  REPEAT !    Press any key ... ";
  ASSERT_EQ(run("n.obs n.obs", "go on\nout.red\n1,5\n\n2\nx\n\nabc\n9 \n-3e-8\n1\n2\n7.0\n4\nx\nk\n5\nV\nn\n"), 0)
      << screen;
  const char* const transcript[] = {
      "OUTPUT DATA File : n.obs\r\n\aYour INPUT DATA File and OUTPUT DATA File have the same names !!!\r\n"
      "Press any key ... \r\ngo on\r\nEnter another OUTPUT DATA File Name [.RED] : out.red\r\n"
      "OUTPUT DATA File : out.red\r\n",
      "(CLOCK Time - TRUE Time)  [0] : 1,5",
      "REPEAT !    Press any key ... \r\n(CLOCK Time - TRUE Time)  [0] : 2\r\n",
      "      - for Channel A  [ 3.0E-0008] : x",
      "REPEAT !    Press any key ... \r\n      - for Channel A  [ 3.0E-0008] : abc",
      "REPEAT !    Press any key ... 9 \r\n      - for Channel A  [ 3.0E-0008] : -3e-8\r\n"
      "\r      - for Channel B  [ 3.0E-0008] : 1\r\n",
      "Main Star No.: 2\r\nComp Star No.: 7.0\r\n",
      "\r\nEnter Odd Point Number for Scintillations Smoothing Procedure [7] : 4\r\n"
      "\r\nEnter Odd Point Number for Scintillations Smoothing Procedure [7] : x",
      "REPEAT !    Press any key ... k\r\nEnter Odd Point Number for Scintillations Smoothing Procedure [7] : 5\r\n",
  };
  std::size_t at = 0;
  for (const char* piece : transcript) {
    std::size_t found = screen.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << piece << "\n" << screen;
    at = found + std::string(piece).size();
  }
  EXPECT_EQ(test::occurrences(screen, bad), 4u) << screen;
  EXPECT_FALSE(shows("\x1b"));
}

TEST_F(ScriptRun, TheEndOfTheScriptEndsTheRunWithStatus1ExceptAtTheLastQuestion) {
  EXPECT_EQ(run("n.obs out.red", "\n\n\n1\n"), 1);
  EXPECT_TRUE(shows("Comp Star No.: \r\nThe input ended: the run stops.\r\n")) << screen;
  EXPECT_EQ(run("n.obs out.red", "\n\n\n1\n2\n\nV\n"), 0) << screen;
  EXPECT_TRUE(shows("Reduce MORE Filters (y/n) ? \r\n"));
  EXPECT_EQ(run("n.obs out.red", "\n\n\n1\n2\n\nV\nn"), 0);  // a last line without its line end
  EXPECT_EQ(run("n.obs n.obs", ""), 1);                       // at the same-name key wait
  EXPECT_EQ(run("", "n\n"), 1);
  EXPECT_TRUE(shows("Enter OUTPUT DATA File Name [.RED] : \r\nThe input ended: the run stops.\r\n")) << screen;
}

TEST_F(ScriptRun, ControlCharactersAreShownNeverSent) {
  std::string script = "\n\n\n1\n2\n\n";
  script += std::string("\x1b[2J\n", 5);
  script += std::string("V\0\n", 3);
  script += "V\nn\n";
  ASSERT_EQ(run("n.obs out.red", script), 0) << screen;
  EXPECT_TRUE(shows("Enter FILTER NUMBER or NAME: ^[[2J\r\n"));
  EXPECT_TRUE(shows("Enter FILTER NUMBER or NAME: V^@\r\n"));
  EXPECT_FALSE(shows("\x1b"));
  EXPECT_FALSE(shows(std::string(1, '\0')));
}

TEST_F(ScriptRun, ASignalEndsTheRunWith128PlusItsNumber) {
  int toProgram[2];
  int fromProgram[2];
  ASSERT_EQ(pipe(toProgram), 0);
  ASSERT_EQ(pipe(fromProgram), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toProgram[0], STDIN_FILENO);
    dup2(fromProgram[1], STDOUT_FILENO);
    close(toProgram[1]);
    close(fromProgram[0]);
    execl(test::photredProgram().c_str(), "photred", "n.obs", "out.red", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toProgram[0]);
  close(fromProgram[1]);
  // Waits, without a clock, until photred asks its first question.
  std::string shown;
  char buffer[256];
  while (shown.find("[0] : ") == std::string::npos) {
    ssize_t n = read(fromProgram[0], buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_NE(shown.find("Enter SOLAR TIME CORRECTION in SECONDS"), std::string::npos) << shown;
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(toProgram[1]);
  close(fromProgram[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace photred
