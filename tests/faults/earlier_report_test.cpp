// The built program and a report that exists before the run: it stays byte
// for byte as it was until the run writes its first section, whichever way
// the run ends before that (the input ends at any prompt, Ctrl-C at any
// prompt, a fatal error); it is cut back and rewritten by a run that writes
// a section, and left empty by a normal end that wrote none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "obs_fixture.h"

namespace photred {
namespace {

using test::kEveryPrompt;
using test::kFirstSectionAfter;
using test::kInputEnded;
using test::kReduceV;
using test::observingRun;
using test::script;
using test::TempDir;

std::string textOf(const std::string& path) {
  auto bytes = test::readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
  test::writeFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// An earlier report: two sections' worth of lines, longer than any report
// of the tests' night, and bytes of every value.
std::string earlierReport() {
  std::string text = "\r\nDATE: 12-MAR-1996    TIME STORED: SOLAR,  ZONE UT+1\r\n";
  for (int line = 1; line <= 3000; ++line) text += std::to_string(line) + " 21.00000    1.00000\r\n";
  for (int byte = 0; byte < 256; ++byte) text.push_back(static_cast<char>(byte));
  return text;
}

// The report that the answers make of the tests' night in a fresh folder.
std::string reportAlone(const std::string& answers) {
  TempDir dir;
  test::writeNight("night.obs", observingRun(20));
  test::ChildRun run = test::runProgram({"night.obs", "out.red"}, answers);
  EXPECT_EQ(run.status, 0) << run.out;
  return textOf("out.red");
}

TEST(EarlierReport, TheInputEndingAtAnyPromptBeforeTheFirstSectionLeavesIt) {
  const std::string earlier = earlierReport();
  for (std::size_t answered = 0; answered < kEveryPrompt.size(); ++answered) {
    SCOPED_TRACE("input ended after " + std::to_string(answered) + " answers");
    TempDir dir;
    test::writeNight("night.obs", observingRun(20));
    writeText("out.red", earlier);
    test::ChildRun run = test::runProgram({}, script({kEveryPrompt.begin(), kEveryPrompt.begin() + answered}));
    if (answered < kFirstSectionAfter) {
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_TRUE(textOf("out.red") == earlier) << run.out;
    } else {  // the sections written stand in its place
      EXPECT_TRUE(textOf("out.red").starts_with("\r\nDATE: 12-MAR-1996")) << run.out;
      EXPECT_EQ(textOf("out.red").find("21.00000    1.00000"), std::string::npos);
    }
  }
}

// Ctrl-C while photred waits at each prompt before the first section: the
// run is stopped where the same answers followed by the end of the input
// show "The input ended", so at that very prompt.
TEST(EarlierReport, CtrlCAtAnyPromptBeforeTheFirstSectionLeavesIt) {
  const std::string earlier = earlierReport();
  for (std::size_t answered = 0; answered < kFirstSectionAfter; ++answered) {
    SCOPED_TRACE("Ctrl-C after " + std::to_string(answered) + " answers");
    TempDir dir;
    test::writeNight("night.obs", observingRun(20));
    writeText("out.red", earlier);
    const std::string answers = script({kEveryPrompt.begin(), kEveryPrompt.begin() + answered});
    const std::string ended = test::runProgram({}, answers).out;
    const std::string atPrompt = ended.substr(0, ended.find(kInputEnded));
    writeText("out.red", earlier);
    test::StartedChild child =
        test::startChild(test::photredBinary(), {}, answers, test::Streams::Together, true);
    // The text up to the prompt, without the line end that the end of the
    // input adds behind a prompt that leaves the cursor on its row.
    ASSERT_TRUE(test::waitForOutput(child, [&](const std::string& out) {
      return out == atPrompt || out + "\r\n" == atPrompt;
    })) << test::outputSoFar(child);
    kill(child.pid, SIGINT);
    test::ChildRun run = test::finishChild(child);
    EXPECT_EQ(run.status, 130) << run.out;
    EXPECT_TRUE(textOf("out.red") == earlier) << run.out;
  }
}

// A sample file's name taken by a folder: the pass that would create it
// stops the run with the create's runtime error, before any section.
TEST(EarlierReport, AFatalErrorBeforeTheFirstSectionLeavesIt) {
  const std::string earlier = earlierReport();
  for (const char* sampleFile : {"SKYA.TMP", "COMP.TMP"}) {
    SCOPED_TRACE(sampleFile);
    TempDir dir;
    test::writeNight("night.obs", observingRun(20));
    writeText("out.red", earlier);
    std::filesystem::create_directory(sampleFile);
    test::ChildRun run = test::runProgram({"night.obs", "out.red"}, kReduceV);
    EXPECT_EQ(run.status, EISDIR) << run.out;
    EXPECT_NE(run.out.find("Runtime error 21 at create " + std::string(sampleFile) + "."), std::string::npos)
        << run.out;
    EXPECT_TRUE(textOf("out.red") == earlier);
  }
}

TEST(EarlierReport, IsCutBackAndRewrittenByARunThatEndsNormally) {
  const std::string earlier = earlierReport();
  const std::string reducedV = reportAlone(kReduceV);
  ASSERT_NE(reducedV.find("FILTER  V"), std::string::npos);
  struct Case {
    const char* name;
    std::string answers;
    std::string report;
  };
  const Case cases[] = {
      {"a section written", kReduceV, reducedV},
      // R has no integration in the night: no section, an empty report.
      {"nothing reduced", "\n\n\n12\n15\n\nR\nn\n", ""},
      // The input ends at the next filter: the run stops, its section stays.
      {"a section, then the input ended", "\n\n\n12\n15\n\nV\ny\n", reducedV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::writeNight("night.obs", observingRun(20));
    writeText("out.red", earlier);
    test::runProgram({"night.obs", "out.red"}, c.answers);
    EXPECT_TRUE(textOf("out.red") == c.report) << textOf("out.red").substr(0, 200);
  }
}

TEST(EarlierReport, ALinkIsWrittenThrough) {
  const std::string reducedV = reportAlone(kReduceV);
  TempDir dir;
  test::writeNight("night.obs", observingRun(20));
  writeText("target.red", earlierReport());
  ASSERT_EQ(symlink("target.red", "out.red"), 0);
  EXPECT_EQ(test::runProgram({"night.obs", "out.red"}, kReduceV).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("out.red"));
  EXPECT_TRUE(textOf("target.red") == reducedV);
}

}  // namespace
}  // namespace photred
