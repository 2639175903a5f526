// Numbers as entered: the one grammar of a decimal real, and the clock
// correction that the decoding can hold.
#include "entry/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace photred {
namespace {

TEST(ParseDecimalReal, Grammar) {
  struct Case {
    const char* text;
    bool ok;
    long double value;
  };
  const Case cases[] = {
      {"12.5", true, 12.5L}, {"1e3", true, 1000.0L}, {"-.5", true, -0.5L},  {".5", true, 0.5L},
      {"5.", true, 5.0L},    {"+7", true, 7.0L},     {"1E-8", true, 1e-8L}, {"1e+2", true, 100.0L},
      {"-0", true, 0.0L},    {"007", true, 7.0L},
      {"12,5", false, 0},    {"abc", false, 0},      {"12abc", false, 0},   {"1.2.3", false, 0},
      {"-", false, 0},       {".", false, 0},        {"", false, 0},        {"e5", false, 0},
      {"1e", false, 0},      {"1e+", false, 0},      {"0x10", false, 0},    {"inf", false, 0},
      {"nan", false, 0},     {"--1", false, 0},      {"1 ", false, 0},      {" 1", false, 0},
      {"1d3", false, 0},
  };
  for (const auto& c : cases) {
    std::optional<long double> v = parseDecimalReal(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
  EXPECT_FALSE(parseDecimalReal(std::string("1\0", 2)).has_value());
}

TEST(ParseClockCorrection, TakesADecimalRealWhoseSiderealValueFitsARealSix) {
  struct Case {
    const char* text;
    bool ok;
    long double seconds;
  };
  const Case cases[] = {
      {"0", true, 0.0L},          {"-100", true, -100.0L},   {"1e2", true, 100.0L},
      {"1.6e38", true, 1.6e38L},  {"-1.6e38", true, -1.6e38L},
      {"1.7e38", false, 0},       // in the Real6 range, but not once multiplied by 1.0027379
      {"1e39", false, 0},         {"12,5", false, 0},        {"inf", false, 0},
      {"0x10", false, 0},         {"", false, 0},            {" 5", false, 0},
  };
  for (const auto& c : cases) {
    std::optional<Real6> seconds = parseClockCorrection(c.text);
    ASSERT_EQ(seconds.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(static_cast<long double>(*seconds), static_cast<long double>(Real6(c.seconds))) << c.text;
    }
  }
  EXPECT_TRUE(clockCorrectionFits(1.6e38L));
  EXPECT_FALSE(clockCorrectionFits(1.7e38L));
}

}  // namespace
}  // namespace photred
