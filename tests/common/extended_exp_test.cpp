// The inline exponential against the C library's, bit for bit: the dead-time
// correction's results must not depend on which of the two computes them.
#include "common/extended_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "random_bits.h"

namespace photred {
namespace {

bool sameBits(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, 10) == 0;
}

TEST(ExtendedExp, GivesTheLibrarysBitsOverTheWholeRange) {
  // Arguments of the dead-time correction (-x * tau, small and negative),
  // any size up to the overflow and beyond it, and the edges of the cases.
  test::RandomBits next(0x9E3779B97F4A7C15ull);
  for (int i = 0; i < 300000; ++i) {
    const long double significand = std::ldexp(static_cast<long double>(next() | (1ull << 63)), -63);  // [1, 2)
    const int exponent = static_cast<int>(next() % 100) - (i % 2 == 0 ? 85 : 70);  // to 2^15, or 2^-70 to 2^29
    long double x = std::ldexp(significand, exponent);
    if (i % 3 != 0) x = -x;
    ASSERT_TRUE(sameBits(extendedExp(x), std::exp(x))) << static_cast<double>(x);
  }
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double edges[] = {0.25L, -0.25L, 0x1.fffffffffffffffep-3L, -0x1.fffffffffffffffep-3L, 0.3466L, -0.3466L,
                               0.0L,     -0.0L,    0x1p-67L,  -0x1p-67L, 0x1.fffffffffffffffep-68L,
                               1.0L,     -1.0L,    0.5L,      -0.5L,     11356.5L,
                               11357.0L, -11355.0L, -11400.0L, -11500.0L, 32767.9L,
                               32768.0L, -32768.0L, 1e30L,    -1e30L,    inf,
                               -inf,     std::numeric_limits<long double>::max(), -std::numeric_limits<long double>::max()};
  for (long double x : edges) EXPECT_TRUE(sameBits(extendedExp(x), std::exp(x))) << static_cast<double>(x);
}

}  // namespace
}  // namespace photred
