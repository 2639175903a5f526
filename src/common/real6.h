// Real6: the 6-byte real in which photred stores every real value.
//
// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1 to 5
// hold a 39-bit fraction with an implicit leading 1, least significant byte
// first; the top bit of byte 5 is the sign.  The value is
//   (1 + fraction / 2^39) * 2^(exponent - 129).
//
// Arithmetic runs in long double: a Real6 converts implicitly to long double,
// so an expression over Real6 values is evaluated in extended precision and
// rounded once, when it is stored into a Real6 (construction or assignment).
// Rounding is to nearest, ties to even.  A magnitude below the smallest Real6
// becomes 0; one above the largest (or a NaN) throws Real6RangeError, so that
// an out-of-range value can never be stored silently.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace photred {

// Thrown when a value cannot be held in a Real6 (too large, or not a number).
class Real6RangeError : public std::range_error {
 public:
  Real6RangeError() : std::range_error("value outside the Real6 range") {}
};

namespace real6_detail {

// Where long double is the x87 extended format (64-bit significand with an
// explicit leading bit, 15-bit exponent biased by 16383), a Real6 is decoded
// straight into its bits: every Real6 read in arithmetic goes through here.
inline constexpr bool kX87LongDouble = std::numeric_limits<long double>::digits == 64 &&
                                       std::numeric_limits<long double>::max_exponent == 16384;

inline long double decodeX87(const std::array<std::uint8_t, 6>& b) {
  if (b[0] == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  const std::uint64_t hidden = std::uint64_t{1} << 39;
  const std::uint64_t significand = (hidden | (fraction & (hidden - 1))) << 24;
  auto signAndExponent = static_cast<std::uint16_t>(b[0] - 129 + 16383);
  if ((b[5] & 0x80) != 0) signAndExponent |= 0x8000;
  long double value = 0.0L;  // the padding bytes beyond the ten are never read
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

}  // namespace real6_detail

class Real6 {
 public:
  using Bytes = std::array<std::uint8_t, 6>;

  // Zero.
  constexpr Real6() = default;

  // Rounds `value` to the nearest Real6 (ties to even).  Throws
  // Real6RangeError if the rounded magnitude exceeds largest().
  Real6(long double value) { store(value); }  // NOLINT: implicit by design

  Real6& operator=(long double value) {
    store(value);
    return *this;
  }

  // The exact value.
  operator long double() const { return decode(bytes_); }  // NOLINT: implicit by design
  long double value() const { return decode(bytes_); }

  // The stored form, as written to the sample files.
  const Bytes& bytes() const { return bytes_; }
  static Real6 fromBytes(const Bytes& bytes);
  static Real6 fromBytes(const std::uint8_t* sixBytes);

  // True when `value` rounds to a Real6 without a range error.
  static bool representable(long double value);

  // The conversions written without knowledge of the long double format.
  // Where long double is the x87 extended format, faster ones on its bits are
  // used; the tests hold the two to the same results.
  static Bytes encodePortable(long double value);
  static long double decodePortable(const Bytes& bytes);

  // The largest and smallest positive Real6 magnitudes.
  static long double largest();
  static long double smallest();

  // Equal stored values (every value has exactly one stored form).
  friend bool sameStored(const Real6& a, const Real6& b) { return a.bytes_ == b.bytes_; }

 private:
  // Rounds `value` into bytes_; the one place where a Real6 gets a new value.
  void store(long double value);
  static long double decode(const Bytes& bytes) {
    if constexpr (real6_detail::kX87LongDouble) {
      return real6_detail::decodeX87(bytes);
    } else {
      return decodePortable(bytes);
    }
  }

  Bytes bytes_{};
};

static_assert(sizeof(Real6) == 6, "a Real6 occupies exactly 6 bytes");

}  // namespace photred
