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
#include <stdexcept>

namespace photred {

// Thrown when a value cannot be held in a Real6 (too large, or not a number).
class Real6RangeError : public std::range_error {
 public:
  Real6RangeError() : std::range_error("value outside the Real6 range") {}
};

class Real6 {
 public:
  using Bytes = std::array<std::uint8_t, 6>;

  // Zero.
  constexpr Real6() = default;

  // Rounds `value` to the nearest Real6 (ties to even).  Throws
  // Real6RangeError if the rounded magnitude exceeds largest().
  Real6(long double value) : bytes_(encode(value)) {}  // NOLINT: implicit by design

  Real6& operator=(long double value) {
    bytes_ = encode(value);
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

  // The largest and smallest positive Real6 magnitudes.
  static long double largest();
  static long double smallest();

  // Equal stored values (every value has exactly one stored form).
  friend bool sameStored(const Real6& a, const Real6& b) { return a.bytes_ == b.bytes_; }

 private:
  static Bytes encode(long double value);
  static long double decode(const Bytes& bytes);

  Bytes bytes_{};
};

static_assert(sizeof(Real6) == 6, "a Real6 occupies exactly 6 bytes");

}  // namespace photred
