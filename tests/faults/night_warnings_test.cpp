// The built program on files that are not what they seem: a warning row
// right after the input's echo row for records with fields out of range and
// for bytes after the last whole 128-byte unit, the run going on as before;
// the real reason for a file shorter than one unit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "obs_fixture.h"

namespace photred {
namespace {

using test::kReduceV;
using test::observingRun;
using test::TempDir;

constexpr const char* kEcho = " INPUT DATA File : night.obs\r\n";
constexpr const char* kOutputEcho = "OUTPUT DATA File : out.red\r\n";

std::vector<std::uint8_t> nightBytes(int starPairs) {
  TempDir dir;
  test::writeNight("n.obs", observingRun(starPairs));
  return test::readFileBytes("n.obs");
}

// Text as an editor leaves it: every byte printable, so every record's
// month byte (offset 6) is above 12 and its duration bytes are not zero.
std::vector<std::uint8_t> textFile(std::size_t bytes) {
  const std::string line = "The night of 12 March 1996 was clear; sky every ten minutes.\n";
  std::vector<std::uint8_t> text;
  while (text.size() < bytes) text.push_back(static_cast<std::uint8_t>(line[text.size() % line.size()]));
  return text;
}

// observingRun(20) with four records spoilt, each in another field: a
// month, a count digit, the clock's minutes, the clock's tenths.
std::vector<std::uint8_t> spoiltNight() {
  std::vector<std::uint8_t> bytes = nightBytes(20);
  auto record = [&bytes](int n) { return bytes.data() + (n - 1) * 16; };
  record(5)[6] = 13;      // month 13
  record(9)[12] = 0x3A;   // a count digit of 10
  // Minutes 60: tens 6 (clock bits 17-15, from byte 8 into byte 9), units 0.
  record(12)[8] = static_cast<std::uint8_t>((record(12)[8] & 0xFC) | 0x03);
  record(12)[9] &= 0x07;
  record(20)[10] = static_cast<std::uint8_t>((record(20)[10] & 0xF0) | 0x0C);  // tenths 12
  return bytes;
}

struct WarningCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> night;
  std::string warnings;  // the rows between the two echo rows
};

TEST(NightWarnings, OneRowForEachOddityRightAfterTheEchoAndTheRunGoesOn) {
  const std::vector<std::uint8_t> whole = nightBytes(400);  // 812 records, 13056 bytes
  const std::vector<WarningCase> cases = {
      {"a sound night", [] { return nightBytes(20); }, ""},
      {"four spoilt records", spoiltNight,
       "Warning: 4 records hold fields out of range: maybe not an observation file.\r\n"},
      // 2000 bytes: 15 whole units of 8 records, 80 bytes more.
      {"a text file", [] { return textFile(2000); },
       "Warning: 120 records hold fields out of range: maybe not an observation file.\r\n"
       "Warning: 80 bytes after the last whole 128-byte unit: the file may be cut short.\r\n"},
      // head -c 5000: 39 whole units, 8 bytes more.
      {"a night cut short", [&whole] { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + 5000); },
       "Warning: 8 bytes after the last whole 128-byte unit: the file may be cut short.\r\n"},
      {"one byte more", [&whole] { auto b = whole; b.push_back(0); return b; },
       "Warning: 1 byte after the last whole 128-byte unit: the file may be cut short.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::writeFileBytes("night.obs", c.night());
    test::ChildRun run = test::runProgram({"night.obs", "out.red"}, kReduceV);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(kEcho + c.warnings + kOutputEcho), std::string::npos) << run.out;
    auto warnings = [](const std::string& text) {
      std::size_t n = 0;
      for (std::size_t at = text.find("Warning:"); at != std::string::npos; at = text.find("Warning:", at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(warnings(run.out), warnings(c.warnings)) << run.out;
  }
}

// The same reduction: a night cut short gives the report of its whole units.
TEST(NightWarnings, ANightCutShortIsReducedAsItsWholeUnits) {
  const std::vector<std::uint8_t> whole = nightBytes(400);
  auto reportOf = [](const std::vector<std::uint8_t>& night) {
    TempDir dir;
    test::writeFileBytes("night.obs", night);
    EXPECT_EQ(test::runProgram({"night.obs", "out.red"}, kReduceV).status, 0);
    return test::readFileBytes("out.red");
  };
  const auto units = reportOf(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 4992));
  EXPECT_NE(units.size(), 0u);
  EXPECT_EQ(reportOf(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 5000)), units);
}

TEST(NightWarnings, AFileShorterThanOneUnitSaysSo) {
  struct Case {
    std::size_t bytes;
    const char* reason;
  };
  const Case cases[] = {{0, "holds no integration: it is shorter than 128 bytes."},
                        {127, "holds no integration: it is shorter than 128 bytes."},
                        {128, "holds no integration: no record with a nonzero duration."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TempDir dir;
    test::writeFileBytes("night.obs", std::vector<std::uint8_t>(c.bytes, 0));
    test::ChildRun run = test::runProgram({"night.obs", "out.red"}, kReduceV);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(std::string(kEcho) + "INPUT DATA File night.obs " + c.reason + "\r\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Warning:"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace photred
