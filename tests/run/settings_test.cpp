// The settings dialogue through the scripted console: the two grammars side
// by side, the defaults and their shown form, the screen after a bad format
// (also at the bottom of the screen), the smoothing widths, the sidereal
// range of the solar correction, and the end of the input.
#include <gtest/gtest.h>

#include "fake_console.h"
#include "platform/run_end.h"
#include "run/input.h"
#include "run/settings_dialogue.h"

namespace photred {
namespace {

using test::FakeConsole;

constexpr const char* kBadFormat = "\r\n\aBAD NUMBER FORMAT !!!  ==>  REPEAT !    Press any key ... ";
constexpr const char* kWindowPrompt = "Enter Odd Point Number for Scintillations Smoothing Procedure [7] : ";

TEST(FormatFloating, TenCharactersTwoSignificantDigits) {
  struct Case {
    long double value;
    const char* shown;
  };
  const Case cases[] = {
      {3e-08L, " 3.0E-0008"}, {0.0L, " 0.0E+0000"},  {1.0L, " 1.0E+0000"},   {-1.25L, "-1.2E+0000"},
      {9.96L, " 1.0E+0001"},  {123456.0L, " 1.2E+0005"}, {-0.00035L, "-3.5E-0004"}, {1.7e38L, " 1.7E+0038"},
      {3e-39L, " 3.0E-0039"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFloating(c.value), c.shown) << static_cast<double>(c.value);
    EXPECT_EQ(formatFloating(c.value).size(), 10u);
  }
}

// What an entry makes of one line: a value, the default (askWithDefault) or
// a skipped line (readReal), or a bad format.
enum class Outcome { Value, Empty, Bad };

struct GrammarCase {
  std::string text;
  Outcome withDefault;
  Outcome plain;  // readReal
  long double value;
};

// The line is followed by a key line and 99: a bad format or a skipped line
// ends on 99.
long double withDefault(NumberKind kind, const std::string& text, int& bells) {
  FakeConsole screen({text, "", "99"});
  ConsoleScope scope(screen);
  long double v = askWithDefault(kind, -5.0L);
  bells = screen.bells();
  return v;
}

long double plainReal(const std::string& text, int& bells) {
  FakeConsole screen({text, "99"});
  ConsoleScope scope(screen);
  Real6 v;
  readReal(v);
  bells = screen.bells();
  return v;
}

void expectOutcome(Outcome outcome, long double got, int bells, long double value, long double otherwise,
                   const std::string& what) {
  switch (outcome) {
    case Outcome::Value:
      EXPECT_EQ(got, Real6(value).value()) << what;
      EXPECT_EQ(bells, 0) << what;
      break;
    case Outcome::Empty:
      EXPECT_EQ(got, otherwise) << what;
      EXPECT_EQ(bells, 0) << what;
      break;
    case Outcome::Bad:
      EXPECT_EQ(got, 99.0L) << what;
      EXPECT_EQ(bells, 1) << what;
      break;
  }
}

TEST(Grammars, AWholeLineWithADefaultAgainstAWordWithout) {
  using O = Outcome;
  const GrammarCase cases[] = {
      {"", O::Empty, O::Empty, 0},          // the default, against a line that does not end the entry
      {"   ", O::Bad, O::Empty, 0},         // blanks only: not the default
      {" 12.5", O::Value, O::Value, 12.5L},  // leading blanks skipped by both
      {"\t12.5", O::Value, O::Value, 12.5L},
      {"12.5 ", O::Bad, O::Value, 12.5L},    // a trailing blank: the rest of a line, or garbage
      {"12.5 abc", O::Bad, O::Value, 12.5L},
      {"12,5", O::Bad, O::Bad, 0},
      {"abc", O::Bad, O::Bad, 0},
      {"1e-8", O::Value, O::Value, 1e-8L},
      {"1E-8", O::Value, O::Value, 1e-8L},
      {".5", O::Value, O::Value, 0.5L},
      {"-30", O::Value, O::Value, -30.0L},
      {"-3e-8", O::Value, O::Value, -3e-8L},
      {"0", O::Value, O::Value, 0.0L},
      {"1e", O::Bad, O::Bad, 0},
      {"2e38", O::Bad, O::Bad, 0},           // beyond the Real6 range
      {"1e-40", O::Value, O::Value, 0.0L},   // below it: zero
      {std::string("3\0", 2), O::Bad, O::Bad, 0},
      {"3" + std::string(255, ' '), O::Bad, O::Bad, 0},  // 256 characters
  };
  for (const auto& c : cases) {
    int bells = 0;
    long double got = withDefault(NumberKind::Real, c.text, bells);
    expectOutcome(c.withDefault, got, bells, c.value, -5.0L, "with default: [" + c.text + "]");
    got = plainReal(c.text, bells);
    expectOutcome(c.plain, got, bells, c.value, 99.0L, "readReal: [" + c.text + "]");
  }
}

TEST(Grammars, TheIntegerWithADefaultIsSignAndDigitsWithin16Bits) {
  struct Case {
    std::string text;
    bool ok;
    long double value;
  };
  const Case cases[] = {
      {"7", true, 7},          {"-7", true, -7},         {"+7", true, 7},           {" 9", true, 9},
      {"0009", true, 9},       {"32767", true, 32767},   {"-32768", true, -32768},  {"7.0", false, 0},
      {"1e1", false, 0},       {"9 ", false, 0},         {"   ", false, 0},          {"65543", false, 0},
      {"32768", false, 0},     {"-32769", false, 0},     {"-", false, 0},           {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int bells = 0;
    long double got = withDefault(NumberKind::Integer, c.text, bells);
    expectOutcome(c.ok ? Outcome::Value : Outcome::Bad, got, bells, c.value, 0, "integer: [" + c.text + "]");
  }
  int bells = 0;
  EXPECT_EQ(withDefault(NumberKind::Integer, "", bells), -5.0L);
}

TEST(AskWithDefault, KeysTypedAheadDoNotAnswer) {
  FakeConsole screen({"4"});
  ConsoleScope scope(screen);
  screen.typeAhead("12\n");
  EXPECT_EQ(askWithDefault(NumberKind::Real, 0.0L), 4.0L);
}

// Rows 1 to promptRow - 1 hold markers, the prompt stands on promptRow; a bad
// entry, then "3".  Whatever scrolled, the markers stay above the prompt, the
// prompt holds the new answer right behind it, and nothing below it remains.
TEST(AskWithDefault, AfterABadFormatOnlyThePromptStaysAtEveryRow) {
  const std::string prompt = kWindowPrompt;
  const std::string wrapping(40, 'x');  // from column 70, wraps onto the next row of 80 columns, not of 120
  for (int columns : {80, 120}) {
    for (int promptRow : {3, 12, 22, 23, 24, 25}) {
      for (const std::string& bad : {std::string("abc"), wrapping}) {
        FakeConsole screen({bad, "", "3"}, columns);
        ConsoleScope scope(screen);
        for (int r = 1; r < promptRow; ++r) screen.write("row " + std::to_string(r) + "\r\n");
        screen.write(prompt);
        EXPECT_EQ(askWithDefault(NumberKind::Integer, 7.0L), 3.0L);
        std::string text = screen.screenText();
        std::string expectedEnd = "row " + std::to_string(promptRow - 1) + "\n" + prompt + "3\n";
        ASSERT_GE(text.size(), expectedEnd.size());
        EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd)
            << columns << " columns, prompt row " << promptRow << ", entry " << bad << ":\n" << text;
        EXPECT_EQ(screen.column(), 1);
      }
    }
  }
}

TEST(AskWithDefault, TheCursorStandsBehindThePromptAfterTheErase) {
  FakeConsole screen({"12,5", "", "2"});
  ConsoleScope scope(screen);
  screen.moveTo(1, 10);
  screen.write("(CLOCK Time - TRUE Time)  [0] : ");
  askWithDefault(NumberKind::Real, 0.0L);
  const std::string& t = screen.transcript;
  std::size_t message = t.find(kBadFormat);
  ASSERT_NE(message, std::string::npos);
  // The key wait echoes nothing, so the next text is the echo of "2": the
  // cursor stood at column 33 of row 10 when it came.
  EXPECT_EQ(t.substr(message + std::string(kBadFormat).size()), "2\r\n");
  EXPECT_EQ(screen.screenRow(10), "(CLOCK Time - TRUE Time)  [0] : 2");
  EXPECT_EQ(screen.screenRow(11), "");
  EXPECT_EQ(screen.screenRow(12), "");
  EXPECT_EQ(screen.row(), 11);
}

RunSettings askAll(const std::vector<std::string>& lines, FakeConsole& screen) {
  ConsoleScope scope(screen);
  screen.addLines(lines);
  RunSettings settings;
  settings.solarCorrection = 99.0L;
  settings.deadTimes[0] = settings.deadTimes[1] = 99.0L;
  settings.smoothingPoints = 99;
  askCorrections(settings);
  askStarsAndWindow(settings);
  return settings;
}

TEST(SettingsDialogue, DefaultsAndTheScreen) {
  FakeConsole screen;
  RunSettings s = askAll({"", "", "", "12", "13", ""}, screen);
  EXPECT_EQ(s.solarCorrection.value(), 0.0L);
  EXPECT_TRUE(sameStored(s.deadTimes[0], Real6(3e-08L)));
  EXPECT_TRUE(sameStored(s.deadTimes[1], Real6(3e-08L)));
  EXPECT_EQ(s.starOfChannel[0], 12);
  EXPECT_EQ(s.starOfChannel[1], 13);
  EXPECT_EQ(s.smoothingPoints, 7);
  EXPECT_EQ(screen.screenText(),
            "\n"
            "Enter SOLAR TIME CORRECTION in SECONDS\n"
            "(CLOCK Time - TRUE Time)  [0] :\n"
            "\n"
            "Enter DEAD TIME Values in SECONDS :\n"
            "      - for Channel A  [ 3.0E-0008] :\n"
            "      - for Channel B  [ 3.0E-0008] :\n"
            "\n"
            "Main Star No.: 12\n"
            "Comp Star No.: 13\n"
            "\n"
            "Enter Odd Point Number for Scintillations Smoothing Procedure [7] :\n");
  EXPECT_EQ(screen.bells(), 0);
}

TEST(SettingsDialogue, TypedValues) {
  FakeConsole screen;
  RunSettings s = askAll({"-30", "1e-8", "0", "300", "-1", "9"}, screen);
  EXPECT_EQ(s.solarCorrection.value(), -30.0L);
  EXPECT_TRUE(sameStored(s.deadTimes[0], Real6(1e-8L)));
  EXPECT_EQ(s.deadTimes[1].value(), 0.0L);
  EXPECT_EQ(s.starOfChannel[0], 44);
  EXPECT_EQ(s.starOfChannel[1], 255);
  EXPECT_EQ(s.smoothingPoints, 9);
}

TEST(SettingsDialogue, ASolarCorrectionWhoseSiderealValueLeavesTheRangeIsABadFormat) {
  // 1.7e38 fits a Real6, but 1.7e38 * 1.0027379 does not; a dead time has no such bound.
  FakeConsole screen;
  RunSettings s = askAll({"1.7e38", "", "1.69e38", "1.7e38", "", "1", "2", ""}, screen);
  EXPECT_EQ(s.solarCorrection.value(), Real6(1.69e38L).value());
  EXPECT_EQ(s.deadTimes[0].value(), Real6(1.7e38L).value());
  EXPECT_EQ(screen.bells(), 1);
}

TEST(SettingsDialogue, SmoothingWidths) {
  struct Case {
    std::vector<std::string> widths;
    int points;
    int bells;
  };
  const Case cases[] = {
      {{""}, 7, 0},  {{"1"}, 1, 0},  {{"9"}, 9, 0},  {{"29"}, 29, 0},  {{"8", "0", "-7", "-1", "5"}, 5, 0},
      {{"31", "3"}, 3, 1},  {{"32767", "30", "27"}, 27, 1},  {{"7.0", "", "5"}, 5, 1},  {{"65543", "", ""}, 7, 1},
  };
  for (const auto& c : cases) {
    FakeConsole screen;
    std::vector<std::string> lines = {"", "", "", "1", "2"};
    lines.insert(lines.end(), c.widths.begin(), c.widths.end());
    RunSettings s = askAll(lines, screen);
    EXPECT_EQ(s.smoothingPoints, c.points) << c.widths[0];
    EXPECT_EQ(screen.bells(), c.bells) << c.widths[0];
    EXPECT_EQ(screen.linesLeft(), 0u) << c.widths[0];
  }
}

TEST(SettingsDialogue, AWidthAbove29NamesTheLargestAndAsksAgain) {
  FakeConsole screen;
  askAll({"", "", "", "1", "2", "31", "8", "5"}, screen);
  EXPECT_EQ(screen.screenRow(12), std::string(kWindowPrompt) + "31");
  EXPECT_EQ(screen.screenRow(13), "The smoothing window holds at most 29 points.");
  EXPECT_EQ(screen.screenRow(14), std::string(kWindowPrompt) + "8");
  EXPECT_EQ(screen.screenRow(15), "");  // an even width: CR LF, then the prompt, no message
  EXPECT_EQ(screen.screenRow(16), std::string(kWindowPrompt) + "5");
  EXPECT_NE(screen.transcript.find("\r\aThe smoothing window holds at most 29 points.\r\n"), std::string::npos);
}

TEST(SettingsDialogue, TheEndOfTheInputStopsAtEveryQuestion) {
  const std::vector<std::string> all = {"", "", "", "1", "2", ""};
  for (std::size_t given = 0; given < all.size(); ++given) {
    FakeConsole screen;
    EXPECT_THROW(askAll(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(given)), screen),
                 InputEnded)
        << given;
  }
  FakeConsole atKeyWait;
  EXPECT_THROW(askAll({"abc"}, atKeyWait), InputEnded);
  FakeConsole afterEvenWidth;
  EXPECT_THROW(askAll({"", "", "", "1", "2", "4"}, afterEvenWidth), InputEnded);
}

}  // namespace
}  // namespace photred
