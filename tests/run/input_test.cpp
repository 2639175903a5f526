// The console input routines through the scripted console: the filter table
// and the filter choice, readReal's grammar and re-entry, the roundings of
// the integer entries, and the end of the input at each of them.
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "platform/run_end.h"
#include "run/input.h"

namespace photred {
namespace {

using test::FakeConsole;

constexpr const char* kReadRealError = "\aBAD NUMBER FORMAT, REPEAT: ";

TEST(FilterTable, NamesStandUnderTheirNumbers) {
  FakeConsole screen;
  ConsoleScope scope(screen);
  showFilterTable();
  const std::string numbers = "FILTER NUMBERS:  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15  (0 - NO FILTER)";
  EXPECT_EQ(numbers.size(), 80u);
  EXPECT_EQ(screen.transcript,
            numbers + "\r\nFILTER NAMES  :  -  U  B  V  R  I  6  7  8  9 Hn Hw  u  v  b  y\r\n");
  EXPECT_EQ(screen.screenRow(1), numbers);  // exactly one row: no wrap onto the names
  EXPECT_EQ(screen.screenRow(2), "FILTER NAMES  :  -  U  B  V  R  I  6  7  8  9 Hn Hw  u  v  b  y");
}

TEST(MatchFilter, ExactNamesAndPlainNumeralsOnly) {
  struct Case {
    const char* text;
    int filter;  // -1: none
  };
  const Case cases[] = {{"V", 3},  {"3", 3},   {"Hw", 11}, {"y", 15},  {"-", 0},   {"0", 0},  {"U", 1},
                        {"u", 12}, {"15", 15}, {"10", 10}, {"Hn", 10}, {"hn", -1}, {"05", -1}, {" 5", -1},
                        {"16", -1}, {"X", -1}, {"", -1},   {"+1", -1}, {"HN", -1}, {"-0", -1}};
  for (const auto& c : cases) {
    std::optional<std::uint8_t> found = matchFilter(c.text);
    if (c.filter < 0) {
      EXPECT_FALSE(found.has_value()) << c.text;
    } else {
      ASSERT_TRUE(found.has_value()) << c.text;
      EXPECT_EQ(*found, c.filter) << c.text;
    }
  }
}

TEST(AskFilter, TakesTheFirstTwoCharactersAndAsksAgainSilently) {
  struct Case {
    std::vector<std::string> lines;
    int filter;
    int prompts;
  };
  const Case cases[] = {
      {{"V"}, 3, 1},        {{"3"}, 3, 1},         {{"Hw"}, 11, 1},           {{"y"}, 15, 1},
      {{"-"}, 0, 1},        {{"0"}, 0, 1},         {{"Hnx"}, 10, 1},          {{"123"}, 12, 1},
      {{"16", "5"}, 5, 2},  {{"X", "I"}, 5, 2},    {{"hn", "Hn"}, 10, 2},     {{"", "b"}, 14, 2},
      {{std::string("1\0", 2), "1"}, 1, 2},  // a NUL is just a character that matches nothing
  };
  for (const auto& c : cases) {
    FakeConsole screen(c.lines);
    ConsoleScope scope(screen);
    EXPECT_EQ(askFilter(), c.filter) << c.lines[0];
    EXPECT_EQ(screen.linesLeft(), 0u);
    EXPECT_EQ(test::occurrences(screen.transcript, "\nEnter FILTER NUMBER or NAME: "), static_cast<std::size_t>(c.prompts))
        << c.lines[0];
    EXPECT_EQ(screen.bells(), 0);
    EXPECT_EQ(screen.transcript.find("FILTER NUMBERS:"), screen.transcript.rfind("FILTER NUMBERS:"));  // table once
  }
}

TEST(AskFilter, ScreenRows) {
  FakeConsole screen({"X", "B"});
  ConsoleScope scope(screen);
  EXPECT_EQ(askFilter(), 2);
  EXPECT_EQ(screen.screenRow(3), "");  // the line feed before each prompt leaves an empty row
  EXPECT_EQ(screen.screenRow(4), "Enter FILTER NUMBER or NAME: X");
  EXPECT_EQ(screen.screenRow(5), "");
  EXPECT_EQ(screen.screenRow(6), "Enter FILTER NUMBER or NAME: B");
}

struct RealCase {
  std::vector<std::string> lines;
  long double value;  // as Real6
  int bells;
};

TEST(ReadReal, SkipsBlankLinesTakesTheFirstWordAndRepeatsOnBadFormat) {
  const std::string longLine = "1" + std::string(254, ' ') + "x";  // 256 characters: too long, though "1" leads
  const RealCase cases[] = {
      {{"  12.5  word"}, 12.5L, 0},
      {{"", "  ", "\t", "7"}, 7.0L, 0},  // empty and blank lines do not end the entry
      {{"1e3"}, 1000.0L, 0},
      {{"-.5"}, -0.5L, 0},
      {{"12.5\tnext"}, 12.5L, 0},
      {{"12,5", "3"}, 3.0L, 1},
      {{"abc", "12abc", "4"}, 4.0L, 2},
      {{"2e38", "1.7e38"}, 1.7e38L, 1},    // beyond the Real6 range: a bad format
      {{"-1e39", "-1"}, -1.0L, 1},
      {{"1e-40"}, 0.0L, 0},                // below the smallest Real6: zero
      {{"1" + std::string(300, '0'), "5"}, 5.0L, 1},
      {{longLine, "6"}, 6.0L, 1},
      {{"1" + std::string(254, ' ')}, 1.0L, 0},  // 255 characters still fit
      {{std::string("1\0", 2), "8"}, 8.0L, 1},
  };
  for (const auto& c : cases) {
    FakeConsole screen(c.lines);
    ConsoleScope scope(screen);
    Real6 value;
    readReal(value);
    EXPECT_TRUE(sameStored(value, Real6(c.value))) << c.lines[0] << " gave " << static_cast<double>(value);
    EXPECT_EQ(screen.bells(), c.bells) << c.lines[0];
    EXPECT_EQ(screen.linesLeft(), 0u) << c.lines[0];
  }
}

TEST(ReadReal, TheNewEntryIsTypedOnTheRowOfTheMessage) {
  FakeConsole screen({"12,5", "3"});
  ConsoleScope scope(screen);
  screen.write("Main Star No.: ");
  Real6 value;
  readReal(value);
  EXPECT_EQ(screen.transcript, std::string("Main Star No.: 12,5\r\n") + kReadRealError + "3\r\n");
  EXPECT_EQ(screen.screenRow(1), "Main Star No.: 12,5");
  EXPECT_EQ(screen.screenRow(2), "BAD NUMBER FORMAT, REPEAT: 3");
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.row(), 3);
}

TEST(ReadIntegers, RoundHalvesToEvenAndKeepTheLowBits) {
  struct Case {
    const char* text;
    int byteValue;
    int wordValue;
  };
  const Case cases[] = {
      {"7", 7, 7},           {"7.5", 8, 8},       {"6.5", 6, 6},        {"2.5", 2, 2},
      {"3.5", 4, 4},         {"-2.5", 254, -2},   {"-1", 255, -1},      {"256", 0, 256},
      {"300", 44, 300},      {"0.49", 0, 0},      {"-0.5", 0, 0},       {"65543", 7, 7},
      {"32768", 0, -32768},  {"2147483647", 255, -1},                   {"-2147483648", 0, 0},
      {"2147483647.4", 255, -1},  // rounds into the 32-bit range
  };
  for (const auto& c : cases) {
    {
      FakeConsole screen({c.text});
      ConsoleScope scope(screen);
      std::uint8_t star = 99;
      readByteNumber(star);
      EXPECT_EQ(star, c.byteValue) << c.text;
      EXPECT_EQ(screen.bells(), 0) << c.text;
    }
    {
      FakeConsole screen({c.text});
      ConsoleScope scope(screen);
      std::int16_t word = 99;
      readInteger(word);
      EXPECT_EQ(word, c.wordValue) << c.text;
    }
  }
}

TEST(ReadIntegers, BeyondThe32BitRangeIsABadFormat) {
  for (const char* text : {"2147483648", "2147483647.5", "-2147483649", "1e10", "-1e30"}) {
    FakeConsole screen({text, "9"});
    ConsoleScope scope(screen);
    std::uint8_t star = 0;
    readByteNumber(star);
    EXPECT_EQ(star, 9) << text;
    EXPECT_EQ(screen.bells(), 1) << text;
    EXPECT_NE(screen.transcript.find(kReadRealError), std::string::npos) << text;
  }
}

TEST(FileNameEntry, FlushesKeysAndKeepsTheLineWhole) {
  const std::string longName(600, 'n');
  FakeConsole screen({longName});
  ConsoleScope scope(screen);
  screen.typeAhead("xy");
  EXPECT_EQ(askFileName("red"), longName + ".red");
  EXPECT_FALSE(screen.keyWaiting());
}

TEST(EndOfInput, EveryEntryThatNeedsAnAnswerStopsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    void (*entry)();
  };
  const Case cases[] = {
      {"file name", {}, [] { askFileName("obs"); }},
      {"filter", {}, [] { askFilter(); }},
      {"filter after a miss", {"X"}, [] { askFilter(); }},
      {"real", {}, [] { Real6 v; readReal(v); }},
      {"real after blank lines", {"", "  "}, [] { Real6 v; readReal(v); }},
      {"real after a bad format", {"abc"}, [] { Real6 v; readReal(v); }},
      {"byte", {}, [] { std::uint8_t v; readByteNumber(v); }},
      {"key wait", {}, [] { waitForKey(); }},
  };
  for (const auto& c : cases) {
    FakeConsole screen(c.lines);
    ConsoleScope scope(screen);
    EXPECT_THROW(c.entry(), InputEnded) << c.what;
  }
}

}  // namespace
}  // namespace photred
