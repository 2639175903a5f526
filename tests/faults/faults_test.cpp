// The built program against bad input and faults: input files that are
// missing, of the wrong kind, empty, too short, too large, cut off or
// random; a report that cannot be created or written; answers that end
// early, run long, hold numbers beyond range or NUL bytes; the input under
// another name; names that clash with the sample files.  For each: the exit
// status, the message, and what is left on disk - the input byte-identical,
// no sample file after a normal end or an end of input, the sample files
// still there after a fatal error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "fault_fixture.h"
#include "obs_fixture.h"

namespace photred {
namespace {

using test::filesHere;
using test::kEveryPrompt;
using test::kInputEnded;
using test::kReduceV;
using test::observingRun;
using test::runProgram;
using test::script;
using test::TempDir;

using Names = std::set<std::string>;

const Names kSampleFiles = {"SKYA.TMP", "SKYB.TMP", "COMP.TMP"};

std::vector<std::uint8_t> randomBytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x);
  }
  return bytes;
}

bool isRegularFile(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Names with(Names names, const Names& more) {
  names.insert(more.begin(), more.end());
  return names;
}

// "nan" or "inf" in any case: no word of the report holds either.
bool showsNonFinite(const std::vector<std::uint8_t>& text) {
  std::string lower(text.begin(), text.end());
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

struct FaultCase {
  const char* name;
  std::function<void()> makeFiles;  // in the empty directory of the run
  std::vector<std::string> args;
  std::string answers;
  int status;
  std::string says;  // a text the output holds
  Names left;        // every name in the directory afterwards
};

// Runs each case in a fresh directory and checks its status, message and
// leftovers, and that night.obs, where it is a file, is unchanged.
void runCases(const std::vector<FaultCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.makeFiles();
    std::vector<std::uint8_t> before;
    if (isRegularFile("night.obs")) before = test::readFileBytes("night.obs");
    test::ChildRun run = runProgram(c.args, c.answers);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(filesHere(), c.left) << run.out;
    if (isRegularFile("night.obs")) {
      EXPECT_EQ(test::readFileBytes("night.obs"), before);
    }
    if (isRegularFile("out.red")) {
      EXPECT_FALSE(showsNonFinite(test::readFileBytes("out.red")));
    }
  }
}

void writeGoodNight() { test::writeNight("night.obs", observingRun(20)); }
void writeBytes(std::vector<std::uint8_t> bytes) { test::writeFileBytes("night.obs", bytes); }

TEST(Faults, InputFilesThatCannotBeReduced) {
  // clang-format off
  runCases({
      {"missing", [] {}, {"night.obs", "out.red"}, kReduceV,
       2, "Runtime error 2 at open night.obs.\r\nNo such file or directory\r\n", {}},
      {"a directory", [] { mkdir("night.obs", 0755); }, {"night.obs", "out.red"}, kReduceV,
       21, "Runtime error 21 at open night.obs.\r\nIs a directory\r\n", {"night.obs"}},
      {"a pipe", [] { mkfifo("night.obs", 0644); }, {"night.obs", "out.red"}, kReduceV,
       19, "Runtime error 19 at open night.obs.\r\nNo such device\r\n", {"night.obs"}},
      {"empty", [] { writeBytes({}); }, {"night.obs", "out.red"}, kReduceV,
       1, "holds no integration", {"night.obs"}},
      {"shorter than a unit", [] { writeBytes(std::vector<std::uint8_t>(127, 0x11)); }, {"night.obs", "out.red"}, kReduceV,
       1, "holds no integration", {"night.obs"}},
      {"only zero records", [] { writeBytes(std::vector<std::uint8_t>(64 * 128, 0)); }, {"night.obs", "out.red"}, kReduceV,
       1, "holds no integration", {"night.obs"}},
      {"4096 units", [] { writeBytes(std::vector<std::uint8_t>(4096 * 128, 0x11)); }, {"night.obs", "out.red"}, kReduceV,
       1, "too large", {"night.obs"}},
      // The largest night that is reduced: 4095 units, 32,760 records.
      {"4095 units", [] { test::writeNight("night.obs", observingRun(16374)); }, {"night.obs", "out.red"}, kReduceV,
       0, "16374 integrations reduced.", {"night.obs", "out.red"}},
  });
  // clang-format on
}

TEST(Faults, ReportsThatCannotBeCreatedOrWritten) {
  auto toFullDisk = [](int starPairs) {
    return [starPairs] {
      test::writeNight("night.obs", observingRun(starPairs));
      ASSERT_EQ(symlink("/dev/full", "full.red"), 0);
    };
  };
  // clang-format off
  runCases({
      {"in a missing directory", writeGoodNight, {"night.obs", "no/such/dir/out.red"}, kReduceV,
       2, "Runtime error 2 at create no/such/dir/out.red.\r\nNo such file or directory\r\n", {"night.obs"}},
      // A section reaches the disk at the end of its pass at the latest, a
      // long one also while it is written: either way the write error stops
      // the run with the sample files still on disk.
      {"full disk, a short section", toFullDisk(20), {"night.obs", "full.red"}, kReduceV,
       28, "Runtime error 28 at write full.red.\r\nNo space left on device\r\n", with({"night.obs", "full.red"}, kSampleFiles)},
      {"full disk, a long section", toFullDisk(400), {"night.obs", "full.red"}, kReduceV,
       28, "Runtime error 28 at write full.red.\r\nNo space left on device\r\n", with({"night.obs", "full.red"}, kSampleFiles)},
  });
  // clang-format on
}

// The report of a run that must end normally, in a directory of its own.
std::string reportOf(const std::function<void()>& makeFiles, const std::string& answers) {
  TempDir dir;
  makeFiles();
  test::ChildRun run = runProgram({"night.obs", "out.red"}, answers);
  EXPECT_EQ(run.status, 0) << run.out;
  auto report = test::readFileBytes("out.red");
  return std::string(report.begin(), report.end());
}

// A night cut off inside its last unit is reduced as if the part were not
// there; random bytes end the run cleanly.
TEST(Faults, CutOffAndRandomNights) {
  auto cutOff = [] { test::writeNight("night.obs", observingRun(20), true, 100); };
  const std::string whole = reportOf(writeGoodNight, kReduceV);
  ASSERT_NE(whole.find("FILTER  V"), std::string::npos) << "the night reduces V";
  EXPECT_EQ(reportOf(cutOff, kReduceV), whole);
  // clang-format off
  runCases({
      {"cut off", cutOff, {"night.obs", "out.red"}, kReduceV,
       0, "OUTPUT DATA File : out.red", {"night.obs", "out.red"}},
      {"random bytes", [] { writeBytes(randomBytes(3000)); }, {"night.obs", "out.red"}, kReduceV,
       0, "OUTPUT DATA File : out.red", {"night.obs", "out.red"}},
  });
  // clang-format on
}

constexpr std::size_t kReportCreatedAfter = 4;  // answers, up to the accepted report name

TEST(Faults, EndOfInputAtEveryPrompt) {
  for (std::size_t answered = 0; answered <= kEveryPrompt.size(); ++answered) {
    SCOPED_TRACE("input ended after " + std::to_string(answered) + " answers");
    TempDir dir;
    writeGoodNight();
    auto before = test::readFileBytes("night.obs");
    test::ChildRun run = runProgram({}, script({kEveryPrompt.begin(), kEveryPrompt.begin() + answered}));
    // At the question whether to reduce more filters the end of input
    // answers no; everywhere else it stops the run.
    bool atMoreFilters = answered == 16 || answered == 18;
    bool complete = answered == kEveryPrompt.size();
    EXPECT_EQ(run.status, complete || atMoreFilters ? 0 : 1) << run.out;
    EXPECT_EQ(run.out.find(kInputEnded) != std::string::npos, !complete && !atMoreFilters) << run.out;
    Names left = answered < kReportCreatedAfter ? Names{"night.obs"} : Names{"night.obs", "out.red"};
    EXPECT_EQ(filesHere(), left) << run.out;
    EXPECT_EQ(test::readFileBytes("night.obs"), before);
  }
}

// Answers that are wrong in length, range or content, each followed by what
// the prompt asks then (a key and the right answer after a bad number with a
// default, the right answer after a bad star number, the filter prompt
// again): the run goes on as if only the right answers had been typed.
TEST(Faults, LongLinesNumbersBeyondRangeAndNulBytes) {
  const std::string expected = reportOf(writeGoodNight, script({"", "", "", "12", "15", "", "3", "y", "3", "n"}));
  ASSERT_NE(expected.find("FILTER  V"), std::string::npos) << "the plain answers reduce V";
  const std::string digits(300, '1');
  const std::string blanks(296, ' ');
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::vector<std::string> answers;
  };
  // One row for each prompt: solar time correction, dead time A, dead time
  // B, main star, comparison star, smoothing window, filter, more filters.
  // clang-format off
  const Case cases[] = {
      {"lines longer than 255 characters", {
           digits, "", "",
           digits, "", "",
           blanks + "3e-8", "", "",
           digits, "12",
           blanks + "15", "15",
           digits, "", "",
           std::string(300, 'x'), "3",
           std::string(300, 'y'), "3", "n"}},
      {"numbers beyond every range", {
           "1e39", "", "1.7e38", "", "",
           "-1e39", "", "",
           "",
           "1e10", "2147483648", "12",
           "-2147483649", "15",
           "40000", "", "31", "-32769", "", "",
           "16", "3",
           "y", "3", "n"}},
      {"NUL bytes", {
           "1" + nul, "", "",
           nul, "", "",
           "",
           "12" + nul, "12",
           nul + "15", "15",
           "7" + nul, "", "",
           "3" + nul, "3",
           nul, "3", "n" + nul}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reportOf(writeGoodNight, script(c.answers)), expected);
  }
}

TEST(Faults, TheInputUnderAnotherNameIsNeverTheReport) {
  const std::string anotherName = "\nout\n" + kReduceV;  // a key after the warning, then another name
  auto withLink = [](int (*makeLink)(const char*, const char*), const char* name) {
    return [makeLink, name] {
      writeGoodNight();
      ASSERT_EQ(makeLink("night.obs", name), 0);
    };
  };
  // clang-format off
  runCases({
      {"with ./", writeGoodNight, {"night.obs", "./night.obs"}, anotherName,
       0, "have the same names", {"night.obs", "out.red"}},
      {"a hard link", withLink(link, "hard.red"), {"night.obs", "hard.red"}, anotherName,
       0, "have the same names", {"night.obs", "hard.red", "out.red"}},
      {"a symbolic link", withLink(symlink, "soft.red"), {"night.obs", "soft.red"}, anotherName,
       0, "have the same names", {"night.obs", "soft.red", "out.red"}},
  });
  // clang-format on
}

// The sample files are made in the current directory under fixed names: an
// input or a report of one of those names must neither be overwritten nor
// erased by them.  Whatever the run does with such a name (refuse it, stop),
// the night stays whole, and a run that ends as a success leaves its report.
TEST(Faults, SampleFileNamesNeverCostTheNightOrTheReport) {
  struct Case {
    const char* input;
    const char* report;
  };
  const Case cases[] = {{"SKYA.TMP", "out.red"},
                        {"./COMP.TMP", "out.red"},
                        {"night.obs", "SKYA.TMP"},
                        {"night.obs", "SKYB.TMP"},
                        {"night.obs", "./COMP.TMP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " into " + c.report);
    TempDir dir;
    std::string inputFile = std::string(c.input).substr(std::string(c.input).starts_with("./") ? 2 : 0);
    test::writeNight(inputFile, observingRun(20));
    auto before = test::readFileBytes(inputFile);
    test::ChildRun run = runProgram({c.input, c.report}, kReduceV);
    if (!isRegularFile(inputFile)) {
      ADD_FAILURE() << "the night is gone\n" << run.out;
      continue;
    }
    EXPECT_EQ(test::readFileBytes(inputFile), before) << run.out;
    if (run.status != 0) continue;
    bool reportKept = false;
    for (const auto& name : filesHere()) {
      if (name == inputFile) continue;
      auto text = test::readFileBytes(name);
      reportKept = reportKept || std::string(text.begin(), text.end()).find("DATE: ") != std::string::npos;
    }
    EXPECT_TRUE(reportKept) << run.out;
  }
}

TEST(Faults, FileNamesThatNameNoFile) {
  const std::string nul(1, '\0');
  // clang-format off
  runCases({
      {"longer than a name can be", writeGoodNight, {}, std::string(300, 'n') + "\n" + kReduceV,
       36, "Runtime error 36 at open", {"night.obs"}},
      {"a NUL byte", writeGoodNight, {}, "night" + nul + ".obs\n" + kReduceV,
       22, "Runtime error 22 at open", {"night.obs"}},
  });
  // clang-format on
}

}  // namespace
}  // namespace photred
