// The built photred's command line: -h and -V as --help and --version, and
// bad usage (an option photred does not know, an option among other
// arguments, a third argument) refused with one line and the usage on
// standard error, status 2, before anything is shown or created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "obs_fixture.h"
#include "run_fixture.h"

namespace photred {
namespace {

constexpr const char* kUsageStart = "Usage: photred [INPUT[.obs] [OUTPUT[.red]]]\n";

struct ArgumentCase {
  std::vector<std::string> args;
  int status;
  std::string out;  // how standard output begins
  std::string err;  // the first line of standard error, without its end
};

TEST(CommandLine, OptionsAndBadUsage) {
  if (test::photredProgram().empty()) GTEST_SKIP() << "PHOTRED_BINARY is not set (run the tests through ctest)";
  // clang-format off
  const std::vector<ArgumentCase> cases = {
      {{"--help"}, 0, kUsageStart, ""},
      {{"-h"}, 0, kUsageStart, ""},
      {{"--version"}, 0, "photred 1.0.0\n", ""},
      {{"-V"}, 0, "photred 1.0.0\n", ""},
      {{"-x"}, 2, "", "photred: unknown option -x (a file whose name begins with - is given as ./-x)"},
      {{"--helpme"}, 2, "", "photred: unknown option --helpme (a file whose name begins with - is given as ./--helpme)"},
      {{"-v"}, 2, "", "photred: unknown option -v (a file whose name begins with - is given as ./-v)"},
      {{"--"}, 2, "", "photred: unknown option -- (a file whose name begins with - is given as ./--)"},
      {{"night.obs", "-night.red"}, 2, "",
       "photred: unknown option -night.red (a file whose name begins with - is given as ./-night.red)"},
      {{"-h", "night.obs"}, 2, "", "photred: -h stands alone, without other arguments"},
      {{"night.obs", "--version"}, 2, "", "photred: --version stands alone, without other arguments"},
      {{"night.obs", "out.red", "more.red"}, 2, "", "photred: at most two file names, INPUT and OUTPUT, not 3"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE("photred" + line);
    test::TempDir dir;
    test::writeNight("night.obs", {test::makeRecord(test::ObsFields{})});
    test::ChildRun run = test::runChild(test::photredProgram(), c.args, "\n\n\n1\n2\n\nV\nn\n");
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.err + "\n" + test::runChild(test::photredProgram(), {"--help"}).out);
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(test::filesHere(), std::set<std::string>{"night.obs"});
  }
}

// A file whose name begins with '-' is named ./-name; a lone '-' is a file
// name as in obsdump and redplot, so it gets the extension.
TEST(CommandLine, NamesThatBeginWithADash) {
  if (test::photredProgram().empty()) GTEST_SKIP() << "PHOTRED_BINARY is not set (run the tests through ctest)";
  test::TempDir dir;
  test::writeNight("-night.obs", {test::makeRecord(test::ObsFields{})});
  test::ChildRun run = test::runChild(test::photredProgram(), {"./-night", "./-out"}, "\n\n\n1\n2\n\nV\nn\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(test::fileExists("-out.red"));
  run = test::runChild(test::photredProgram(), {"-", "out.red"}, "");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("Runtime error 2 at open -.obs."), std::string::npos) << run.out;
}

}  // namespace
}  // namespace photred
