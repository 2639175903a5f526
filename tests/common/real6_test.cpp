// Real6: stored byte patterns worked out by hand, rounding, range, round trips.
#include "common/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "random_bits.h"

namespace photred {
namespace {

std::string hex(const Real6& r) {
  std::string s;
  char b[4];
  for (auto byte : r.bytes()) {
    std::snprintf(b, sizeof b, "%02X ", byte);
    s += b;
  }
  s.pop_back();
  return s;
}

struct Pattern {
  long double value;
  const char* bytes;
};

TEST(Real6, StoresTheHandWorkedBytePatterns) {
  const long double tieLow = 1.0L + std::ldexp(1.0L, -40);      // halfway between 1 and 1 + 2^-39
  const long double tieHigh = 1.0L + 3 * std::ldexp(1.0L, -40);  // halfway between fractions 1 and 2
  const Pattern cases[] = {
      {0.0L, "00 00 00 00 00 00"},
      {1.0L, "81 00 00 00 00 00"},
      {0.5L, "80 00 00 00 00 00"},
      {-2.0L, "82 00 00 00 00 80"},
      {-30.0L, "85 00 00 00 00 F0"},
      {3e-08L, "68 23 4D 59 D9 00"},
      {200000.0L, "92 00 00 00 50 43"},
      {1.0027379L, "81 7B 2B B7 59 00"},
      {0.1L, "7D CD CC CC CC 4C"},
      {Real6::largest(), "FF FF FF FF FF 7F"},
      {Real6::smallest(), "01 00 00 00 00 00"},
      {tieLow, "81 00 00 00 00 00"},   // tie to the even fraction 0
      {tieHigh, "81 02 00 00 00 00"},  // tie to the even fraction 2
  };
  for (const auto& c : cases) EXPECT_EQ(hex(Real6(c.value)), c.bytes) << static_cast<double>(c.value);
}

TEST(Real6, LargestAndSmallestMagnitudes) {
  EXPECT_NEAR(static_cast<double>(Real6::largest()), 1.7014118346e38, 1e28);
  EXPECT_NEAR(static_cast<double>(Real6::smallest()), 2.9387358771e-39, 1e-49);
}

TEST(Real6, RoundsToNearestOnEitherSideOfATie) {
  const long double ulp = std::ldexp(1.0L, -39);
  EXPECT_EQ(Real6(1.0L + ulp / 2 + ulp / 1024).value(), 1.0L + ulp);  // just above the tie
  EXPECT_EQ(Real6(1.0L + ulp / 2 - ulp / 1024).value(), 1.0L);        // just below
  EXPECT_EQ(Real6(-(1.0L + ulp / 2)).value(), -1.0L);                 // ties to even on the negative side
  EXPECT_EQ(Real6(2.0L - ulp / 4).value(), 2.0L);                     // carry into the exponent
}

TEST(Real6, TinyMagnitudesBecomeZeroAndHugeOnesAreRangeErrors) {
  EXPECT_EQ(Real6(Real6::smallest() / 4).value(), 0.0L);
  EXPECT_EQ(Real6(-Real6::smallest() / 4).value(), 0.0L);
  EXPECT_EQ(hex(Real6(-Real6::smallest() / 4)), "00 00 00 00 00 00");  // no negative zero
  EXPECT_EQ(hex(Real6(-0.0L)), "00 00 00 00 00 00");
  EXPECT_THROW(Real6(Real6::largest() * 2), Real6RangeError);
  EXPECT_THROW(Real6(-Real6::largest() * 2), Real6RangeError);
  EXPECT_THROW(Real6(std::nanl("")), Real6RangeError);
  EXPECT_THROW(Real6{HUGE_VALL}, Real6RangeError);
  // Above the largest but rounding down to it is fine; rounding up past it is not.
  const long double ulpAtTop = std::ldexp(1.0L, 126 - 39);
  EXPECT_NO_THROW(Real6(Real6::largest() + ulpAtTop / 4));
  EXPECT_THROW(Real6(Real6::largest() + ulpAtTop / 2), Real6RangeError);  // tie to even goes up
  EXPECT_FALSE(Real6::representable(Real6::largest() + ulpAtTop / 2));
  EXPECT_TRUE(Real6::representable(Real6::largest()));
  EXPECT_TRUE(Real6::representable(1e-60L));
}

TEST(Real6, AssignmentRoundsAndArithmeticStaysExtended) {
  Real6 a = 1.0L;
  Real6 b = std::ldexp(1.0L, -39);  // one unit in the last place of 1
  // Summed in long double, the two halves of the unit add up before the one rounding.
  Real6 half = std::ldexp(1.0L, -40);
  Real6 once = a + half + half;
  EXPECT_EQ(once.value(), 1.0L + b.value());
  Real6 stepwise = a + half;  // rounded at the store: a tie that goes to even, 1.0
  stepwise = stepwise + half;
  EXPECT_EQ(stepwise.value(), 1.0L);
  Real6 assigned;
  assigned = 0.1L;
  EXPECT_EQ(hex(assigned), "7D CD CC CC CC 4C");
}

TEST(Real6, RoundTripsThroughItsBytes) {
  const long double values[] = {1.0L, -1.0L, 3e-08L, 86400.4L, 45296.7L, -1e30L, 1e-38L, 123456789.125L};
  for (long double v : values) {
    Real6 r = v;
    Real6 back = Real6::fromBytes(r.bytes());
    EXPECT_TRUE(sameStored(r, back));
    EXPECT_EQ(back.value(), r.value());
    EXPECT_TRUE(sameStored(Real6(r.value()), r));  // a stored value rounds to itself
    EXPECT_LE(std::fabs(r.value() - v), std::fabs(v) * std::ldexp(1.0L, -40));
  }
}

TEST(Real6, ZeroExponentByteMeansZeroWhateverTheOtherBytes) {
  Real6 r = Real6::fromBytes(Real6::Bytes{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  EXPECT_EQ(r.value(), 0.0L);
  EXPECT_EQ(hex(r), "00 00 00 00 00 00");
}

TEST(Real6, TheFastConversionsAgreeWithThePortableOnes) {
  // Random significands and exponents over the whole range and beyond it,
  // ties and near-ties included, both signs.
  test::RandomBits next(88172645463325252ull);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = next();
    if (i % 4 == 1) bits = (bits & ~0xFFFFFFull) | 0x800000;  // a tie below the 40th bit
    if (i % 4 == 2) bits = (bits & ~0xFFFFFFull) | 0x7FFFFF;  // just below a tie
    long double m = std::ldexp(static_cast<long double>(bits | (1ull << 63)), -63);  // [1, 2)
    int e = static_cast<int>(next() % 300) - 150;
    long double v = std::ldexp(m, e) * ((next() & 1) != 0 ? -1 : 1);
    bool fits = true;
    Real6::Bytes portable{};
    try {
      portable = Real6::encodePortable(v);
    } catch (const Real6RangeError&) {
      fits = false;
    }
    if (!fits) {
      EXPECT_THROW(Real6{v}, Real6RangeError) << static_cast<double>(v);
      EXPECT_THROW(HeldReal6{v}, Real6RangeError) << static_cast<double>(v);
      continue;
    }
    Real6 fast = v;
    ASSERT_EQ(fast.bytes(), portable) << static_cast<double>(v);
    ASSERT_EQ(fast.value(), Real6::decodePortable(portable)) << static_cast<double>(v);
    const long double held = HeldReal6{v};
    ASSERT_EQ(held, Real6::decodePortable(portable)) << static_cast<double>(v);
    ASSERT_FALSE(std::signbit(held) && held == 0.0L) << static_cast<double>(v);  // no negative zero
  }
}

TEST(Real6, AHeldValueIsWhatReadingBackGivesAtTheEdges) {
  const long double ulpAtTop = std::ldexp(1.0L, 126 - 39);
  const long double edges[] = {0.0L,
                               -0.0L,
                               Real6::smallest(),
                               -Real6::smallest(),
                               Real6::smallest() * (1 - std::ldexp(1.0L, -41)),  // rounds up to the smallest
                               Real6::smallest() * (1 - std::ldexp(1.0L, -40)),  // a tie below it, up to even
                               Real6::smallest() / 2,
                               std::numeric_limits<long double>::denorm_min(),
                               std::numeric_limits<long double>::min(),
                               Real6::largest(),
                               -Real6::largest(),
                               Real6::largest() + ulpAtTop / 4,
                               Real6::largest() + ulpAtTop / 2,
                               std::numeric_limits<long double>::max(),
                               -std::numeric_limits<long double>::max(),
                               HUGE_VALL,
                               -HUGE_VALL,
                               std::nanl(""),
                               2.0L - std::ldexp(1.0L, -41),
                               -(1.0L + std::ldexp(1.0L, -40))};
  for (long double v : edges) {
    Real6 stored;
    bool fits = true;
    try {
      stored = v;
    } catch (const Real6RangeError&) {
      fits = false;
    }
    if (!fits) {
      EXPECT_THROW(HeldReal6{v}, Real6RangeError) << static_cast<double>(v);
      continue;
    }
    HeldReal6 assigned;
    assigned = v;
    const long double held = assigned;
    EXPECT_EQ(held, stored.value()) << static_cast<double>(v);
    EXPECT_EQ(std::signbit(held), std::signbit(stored.value())) << static_cast<double>(v);
  }
}

}  // namespace
}  // namespace photred
