// Whole runs through the scripted console: the report can never be the
// observation file under any spelling, the filter loop's question, and the
// end of the input at every kind of question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "obs_fixture.h"
#include "run_fixture.h"
#include "run/run_driver.h"
#include "run/run_dialogue.h"

namespace photred {
namespace {

using test::fileExists;
using test::kDefaultAnswers;
using test::RecordingConsole;
using test::TempDir;

constexpr const char* kSameNames =
    "\aYour INPUT DATA File and OUTPUT DATA File have the same names !!!\r\nPress any key ... \r\n";

class DialogueRun : public ::testing::Test {
 protected:
  DialogueRun() {
    test::ObsFields f;
    test::writeNight("n.obs", {test::makeRecord(f)});
    night = test::readFileBytes("n.obs");
  }
  int run(std::vector<const char*> args, std::vector<std::string> lines) {
    console = std::make_unique<RecordingConsole>(std::move(lines));
    ConsoleScope scope(*console);
    auto state = std::make_unique<RunState>();
    return runPhotred(*state, static_cast<int>(args.size()), args.data());
  }
  std::size_t count(const std::string& text) const { return test::occurrences(console->fake.transcript, text); }
  bool noSampleFileLeft() const { return !fileExists("SKYA.TMP") && !fileExists("SKYB.TMP") && !fileExists("COMP.TMP"); }

  TempDir dir;
  std::vector<std::uint8_t> night;
  std::unique_ptr<RecordingConsole> console;
};

TEST_F(DialogueRun, TheReportIsRefusedWhereverItWouldBeTheObservationFile) {
  ASSERT_EQ(symlink("n.obs", "link.obs"), 0);
  ASSERT_EQ(link("n.obs", "hard.obs"), 0);
  std::filesystem::create_directory("sub");
  const std::string absolute = dir.file("n.obs");
  struct Case {
    std::string input;
    std::string output;
    bool refused;
  };
  const Case cases[] = {
      {"n.obs", "n.obs", true},     {"n", "n.obs", true},          {"n.obs", "./n.obs", true},
      {"n.obs", "sub/../n.obs", true}, {"n.obs", absolute, true},   {"n.obs", "link.obs", true},
      {"link.obs", "n.obs", true},  {"n.obs", "hard.obs", true},    {"n.obs", "new.red", false},
      {"n.obs", "sub/n.obs", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    if (c.refused) lines = {"any key", "fresh"};
    lines.insert(lines.end(), kDefaultAnswers.begin(), kDefaultAnswers.end());
    EXPECT_EQ(run({c.input.c_str(), c.output.c_str()}, lines), 0) << c.output;
    EXPECT_EQ(count(kSameNames), c.refused ? 1u : 0u) << c.input << " / " << c.output;
    EXPECT_EQ(test::readFileBytes("n.obs"), night) << c.output;  // the night is never touched
    const std::string echo = c.refused ? "OUTPUT DATA File : fresh.red" : "OUTPUT DATA File : " + c.output;
    EXPECT_EQ(console->pageRow(1, 12), echo) << c.output;
    EXPECT_EQ(console->fake.linesLeft(), 0u) << c.output;
  }
}

TEST_F(DialogueRun, NeitherTheNightNorTheReportMayBeASampleFile) {
  // A report under such a name is asked again, with its own warning.
  std::vector<std::string> lines = {"any key", "fresh"};
  lines.insert(lines.end(), kDefaultAnswers.begin(), kDefaultAnswers.end());
  EXPECT_EQ(run({"n.obs", "./SKYB.TMP"}, lines), 0);
  EXPECT_EQ(count("\aYour OUTPUT DATA File has the name of a temporary file !!!\r\nPress any key ... \r\n"), 1u);
  EXPECT_EQ(console->pageRow(1, 12), "OUTPUT DATA File : fresh.red");

  // A night under such a name is refused before anything is created.
  std::filesystem::rename("n.obs", "SKYA.TMP");
  EXPECT_EQ(run({"SKYA.TMP", "out.red"}, kDefaultAnswers), 1);
  EXPECT_EQ(count("has the name of a temporary file"), 1u);
  EXPECT_EQ(test::readFileBytes("SKYA.TMP"), night);
  EXPECT_FALSE(fileExists("out.red"));
}

TEST_F(DialogueRun, TheSameNameLoopAsksUntilTheNamesDifferAndLeavesTheScreenAsWithout) {
  std::vector<std::string> lines = {"key", "./n.obs", "key", "n.obs", "key", "other"};
  lines.insert(lines.end(), kDefaultAnswers.begin(), kDefaultAnswers.end());
  ASSERT_EQ(run({"n.obs", "n.obs"}, lines), 0);
  EXPECT_EQ(count(kSameNames), 3u);
  EXPECT_EQ(count("Enter another OUTPUT DATA File Name [.RED] : "), 3u);
  EXPECT_NE(console->fake.transcript.find(std::string("OUTPUT DATA File : n.obs\r\n") + kSameNames +
                                          "Enter another OUTPUT DATA File Name [.RED] : ./n.obs\r\n"
                                          "OUTPUT DATA File : ./n.obs\r\n" + kSameNames),
            std::string::npos);
  const std::vector<std::string> shown(console->pages[1].begin() + 10, console->pages[1].begin() + 14);
  const std::vector<std::string> expected = {" INPUT DATA File : n.obs", "OUTPUT DATA File : other.red", "",
                                             "Enter SOLAR TIME CORRECTION in SECONDS"};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(fileExists("other.red"));
}

TEST_F(DialogueRun, NamesAreAskedWhenNotGivenAndNeverCut) {
  const std::string longName = std::string(40, 'L') + "/" + std::string(40, 'M');
  std::filesystem::create_directory(std::string(40, 'L'));
  std::vector<std::string> lines = {"n", longName};
  lines.insert(lines.end(), kDefaultAnswers.begin(), kDefaultAnswers.end());
  ASSERT_EQ(run({}, lines), 0);
  EXPECT_TRUE(fileExists(longName + ".red"));
  EXPECT_NE(console->fake.transcript.find("\rEnter  INPUT DATA File Name [.OBS] : n\r\n"), std::string::npos);
  EXPECT_NE(console->fake.transcript.find("\rEnter OUTPUT DATA File Name [.RED] : " + longName + "\r\n"),
            std::string::npos);
  EXPECT_NE(console->fake.transcript.find(" INPUT DATA File : n.obs\r\n"), std::string::npos);
}

TEST_F(DialogueRun, ANameWithANulFailsWhereTheFileIsOpenedOrCreated) {
  std::vector<std::string> lines = {"n", std::string("out\0x", 5)};
  EXPECT_EQ(run({}, lines), 22);  // EINVAL
  EXPECT_EQ(count("Runtime error 22 at create out"), 1u);
  EXPECT_EQ(run({}, {std::string("n\0", 2)}), 22);
  EXPECT_EQ(count("Runtime error 22 at open n"), 1u);
}

TEST_F(DialogueRun, OnlyAnAnswerStartingWithNEndsTheFilterLoop) {
  struct Case {
    const char* answer;
    bool ends;
  };
  const Case cases[] = {{"n", true},  {"N", true},   {"no thanks", true}, {"Nein", true}, {"y", false},
                        {"", false},  {" n", false}, {"1", false},        {"\tn", false}};
  for (const auto& c : cases) {
    const std::vector<std::string> lines = {"", "", "", "1", "2", "", "V", c.answer, "B", "n"};
    EXPECT_EQ(run({"n.obs", "out.red"}, lines), 0) << c.answer;
    EXPECT_EQ(count("\r\n\nReduce MORE Filters (y/n) ? "), c.ends ? 1u : 2u) << c.answer;
    EXPECT_EQ(console->fake.linesLeft(), c.ends ? 2u : 0u) << c.answer;
    EXPECT_TRUE(noSampleFileLeft()) << c.answer;
  }
}

TEST_F(DialogueRun, TheFilterChoiceStartsOnAClearedScreen) {
  ASSERT_EQ(run({"n.obs", "out.red"}, {"", "", "", "1", "2", "", "Q", "V", "y", "b", "n"}), 0);
  ASSERT_EQ(console->pages.size(), 3u);  // the start-up screen, then one clearing per filter
  EXPECT_EQ(console->fake.screenRow(1).substr(0, 15), "FILTER NUMBERS:");
  EXPECT_EQ(console->fake.screenRow(4), "Enter FILTER NUMBER or NAME: b");
  EXPECT_EQ(console->pageRow(2, 4), "Enter FILTER NUMBER or NAME: Q");
  EXPECT_EQ(console->pageRow(2, 6), "Enter FILTER NUMBER or NAME: V");
}

TEST_F(DialogueRun, TheEndOfTheInputStopsTheRunExceptAtTheLastQuestion) {
  const std::vector<std::string> all = {"n", "out", "", "", "", "1", "2", "", "V", "y", "B", "n"};
  // Lines given, and where the input ends with them.
  struct Case {
    std::size_t given;
    const char* where;
  };
  const Case cases[] = {{0, "input name"},  {1, "output name"}, {2, "solar correction"}, {3, "dead time A"},
                        {4, "dead time B"}, {5, "main star"},   {6, "comparison star"},  {7, "window"},
                        {8, "filter"},      {10, "filter after a pass"}};
  for (const auto& c : cases) {
    std::vector<std::string> lines(all.begin(), all.begin() + static_cast<long>(c.given));
    EXPECT_EQ(run({}, lines), 1) << c.where;
    EXPECT_EQ(count("The input ended: the run stops.\r\n"), 1u) << c.where;
    EXPECT_EQ(console->fake.column(), 1) << c.where;
    EXPECT_TRUE(noSampleFileLeft()) << c.where;
    EXPECT_EQ(fileExists("out.red"), c.given >= 2) << c.where;
    std::remove("out.red");
  }
  for (std::size_t given : {9u, 11u}) {  // at "Reduce MORE Filters (y/n) ? ": as n
    EXPECT_EQ(run({}, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(given))), 0) << given;
    EXPECT_EQ(count("The input ended"), 0u) << given;
    EXPECT_TRUE(noSampleFileLeft()) << given;
    EXPECT_EQ(console->fake.column(), 1) << given;
  }
}

TEST_F(DialogueRun, TheEndOfTheInputAtAKeyWaitStopsTheRun) {
  EXPECT_EQ(run({"n.obs", "n.obs"}, {}), 1);  // the same-name warning
  EXPECT_EQ(count(kSameNames), 1u);
  EXPECT_EQ(run({"n.obs", "out.red"}, {"abc"}), 1);  // the bad-format message
  EXPECT_EQ(count("The input ended: the run stops.\r\n"), 1u);
  EXPECT_EQ(run({"n.obs", "out.red"}, {"", "", "", "x"}), 1);  // readReal's re-entry
}

}  // namespace
}  // namespace photred
