// Real6 encoding and decoding written without knowledge of the long double
// format, and the range limits; the fast x87 conversions are inline in real6.h.
#include "common/real6.h"

#include <cmath>
#include <limits>

namespace photred {
namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;  // 2^39
constexpr std::uint64_t kFractionMask = kHiddenBit - 1;

// Rounds `magnitude` (> 0, finite) to a 40-bit significand q in [2^39, 2^40)
// and a binary exponent e with magnitude ~ q * 2^(e - 40), ties to even.
void roundSignificand(long double magnitude, std::uint64_t& q, int& e) {
  long double m = std::frexp(magnitude, &e);  // magnitude = m * 2^e, m in [0.5, 1)
  long double scaled = std::ldexp(m, kFractionBits + 1);  // [2^39, 2^40), exact
  long double whole = std::floor(scaled);
  long double rest = scaled - whole;  // exact: long double has more than 40 bits
  q = static_cast<std::uint64_t>(whole);
  if (rest > 0.5L || (rest == 0.5L && (q & 1u) != 0)) ++q;
  if (q == (kHiddenBit << 1)) {  // rounded up to the next power of two
    q >>= 1;
    ++e;
  }
}

}  // namespace

Real6::Bytes Real6::encodePortable(long double value) {
  if (std::isnan(value) || std::isinf(value)) throw Real6RangeError();
  Bytes out{};
  if (value == 0.0L) return out;
  std::uint64_t q = 0;
  int e = 0;
  roundSignificand(std::fabs(value), q, e);
  // magnitude = q * 2^(e - 40) = (q / 2^39) * 2^(e - 1), so the biased exponent is e - 1 + 129.
  int biased = e - 1 + kExponentBias;
  if (biased > 255) throw Real6RangeError();
  if (biased < 1) return out;  // below the smallest Real6: zero
  std::uint64_t fraction = q - kHiddenBit;
  out[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) out[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  out[5] &= 0x7F;
  if (std::signbit(value)) out[5] |= 0x80;
  return out;
}

long double Real6::decodePortable(const Bytes& b) {
  if (b[0] == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  fraction &= kFractionMask;
  long double magnitude =
      std::ldexp(static_cast<long double>(kHiddenBit | fraction), b[0] - kExponentBias - kFractionBits);
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

Real6 Real6::fromBytes(const Bytes& bytes) {
  Real6 r;
  r.bytes_ = bytes;
  if (r.bytes_[0] == 0) r.bytes_ = Bytes{};  // one stored form for zero
  return r;
}

Real6 Real6::fromBytes(const std::uint8_t* sixBytes) {
  Bytes b{};
  for (int i = 0; i < 6; ++i) b[i] = sixBytes[i];
  return fromBytes(b);
}

bool Real6::representable(long double value) {
  if (std::isnan(value) || std::isinf(value)) return false;
  if (value == 0.0L) return true;
  std::uint64_t q = 0;
  int e = 0;
  roundSignificand(std::fabs(value), q, e);
  return e - 1 + kExponentBias <= 255;
}

long double Real6::largest() {
  return std::ldexp(static_cast<long double>((kHiddenBit << 1) - 1), 255 - kExponentBias - kFractionBits);
}

long double Real6::smallest() { return std::ldexp(1.0L, 1 - kExponentBias); }

}  // namespace photred
