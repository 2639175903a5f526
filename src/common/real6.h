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
// Rounding is to nearest, ties to even.  A HeldReal6 (at the end) rounds in
// the same way but keeps the value in the long double it rounds to, for the
// working values of the passes that are never written to a file.  A magnitude below the smallest Real6
// becomes 0; one above the largest (or a NaN) throws Real6RangeError, so that
// an out-of-range value can never be stored silently.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "common/x87_layout.h"

namespace photred {

// Thrown when a value cannot be held in a Real6 (too large, or not a number).
class Real6RangeError : public std::range_error {
 public:
  Real6RangeError() : std::range_error("value outside the Real6 range") {}
};

namespace real6_detail {

// decodeX87: where long double is the x87 extended format, a Real6 is
// decoded straight into its bits: every Real6 read in arithmetic goes through
// here.
//
// Given:
//   b  the six stored bytes
//
// Returned:
//   their exact value.
inline long double decodeX87(const std::array<std::uint8_t, 6>& b) {
  if (b[0] == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  const std::uint64_t hidden = std::uint64_t{1} << 39;
  const std::uint64_t significand = (hidden | (fraction & (hidden - 1))) << 24;
  auto signAndExponent = static_cast<std::uint16_t>(b[0] - 129 + x87::kExponentBias);
  if ((b[5] & 0x80) != 0) signAndExponent |= x87::kSignBit;
  return x87::valueOf(significand, signAndExponent);
}

// packX87: the other way, a value is rounded on its bits and the six bytes
// are stored at once: this runs for every value a pass stores.
//
// Given:
//   value  any long double in the x87 format
//
// Returned:
//   its stored form, rounded to nearest with ties to even, as the low six
//   bytes of an integer, least significant byte first (0 for a magnitude
//   below the smallest Real6).
//
// Throws:
//   Real6RangeError for an infinity, a NaN or a magnitude above the largest.
inline std::uint64_t packX87(long double value) {
  constexpr std::uint64_t hidden = std::uint64_t{1} << 39;
  const x87::Bits bits = x87::bitsOf(value);
  const int biasedX87 = bits.signAndExponent & x87::kExponentMask;
  if (biasedX87 == x87::kExponentMask) throw Real6RangeError();                // infinity or NaN
  if (biasedX87 == 0 || (bits.significand & x87::kLeadingBit) == 0) return 0;  // zero, or far below the smallest Real6
  int exponent = biasedX87 - x87::kExponentBias;                               // value = 1.xxx * 2^exponent
  std::uint64_t q = bits.significand >> 24;                                    // the leading 40 bits
  const std::uint64_t rest = bits.significand & 0xFFFFFF;
  if (rest > 0x800000 || (rest == 0x800000 && (q & 1u) != 0)) ++q;  // to nearest, ties to even
  if (q == (hidden << 1)) {
    q >>= 1;
    ++exponent;
  }
  const int biased = exponent + 129;
  if (biased > 255) throw Real6RangeError();
  if (biased < 1) return 0;
  return static_cast<std::uint64_t>(biased) | (q - hidden) << 8 |
         static_cast<std::uint64_t>(bits.signAndExponent >> 15) << 47;
}

// The largest and smallest positive Real6 magnitudes: (2^40 - 1) * 2^87 and
// 2^-128.
inline constexpr long double kLargest = 0x1.fffffffffep+126L;
inline constexpr long double kSmallest = 0x1p-128L;

// Where the x87 instructions are at hand, the value that `value` rounds to as
// a Real6 is worked out in the floating-point registers by splitting it
// (Veltkamp): with c = 2^24 + 1, g = c * value and held = g + (value - g),
// held is `value` rounded to 64 - 24 = 40 significant bits, to nearest with
// ties to even, as the split gives in binary arithmetic that itself rounds
// so (the randomized test holds it to the portable conversion, ties
// included).  Three operations, no exponent taken apart: a chain of stored
// values then never waits for six bytes to be read back.
#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool kX87Rounding = x87::kIsLongDouble;

// roundX87: the value that `value` rounds to as a Real6 (0 for a magnitude
// below the smallest).  Throws Real6RangeError as storing it would.
inline long double roundX87(long double value) {
  constexpr long double kSplitter = 16777217.0L;  // 2^24 + 1
  const long double scaled = kSplitter * value;
  const long double held = scaled + (value - scaled);  // NaN for an infinity or a NaN
  const long double magnitude = __builtin_fabsl(held);
  if (!(magnitude <= kLargest)) throw Real6RangeError();
  if (magnitude < kSmallest) return 0.0L;  // no negative zero either
  return held;
}
#else
inline constexpr bool kX87Rounding = false;
inline long double roundX87(long double value) { return value; }  // never called
#endif

}  // namespace real6_detail

class HeldReal6;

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
  Real6& operator=(const HeldReal6& held);  // exact

  // The value `value` rounds to as a Real6 (what storing it and reading it
  // back gives), worked out without storing it.  Throws as storing it would.
  static long double rounded(long double value) {
    if constexpr (real6_detail::kX87Rounding) {
      return real6_detail::roundX87(value);
    } else {
      return decode(Real6(value).bytes_);
    }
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
  void store(long double value) {
    if constexpr (x87::kIsLongDouble && std::endian::native == std::endian::little) {
      const std::uint64_t packed = real6_detail::packX87(value);
      std::memcpy(bytes_.data(), &packed, 6);
    } else {
      bytes_ = encodePortable(value);
    }
  }
  static long double decode(const Bytes& bytes) {
    if constexpr (x87::kIsLongDouble) {
      return real6_detail::decodeX87(bytes);
    } else {
      return decodePortable(bytes);
    }
  }

  Bytes bytes_{};
};

static_assert(sizeof(Real6) == 6, "a Real6 occupies exactly 6 bytes");

// A Real6 working variable held in the floating-point registers: it rounds
// to the nearest Real6 when assigned, exactly as a Real6 does, but no bytes
// are written.  For the working values of a chain of arithmetic (an
// iteration, a running sum) that are never written to a file, where waiting
// for six stored bytes to be read back would cost more than the arithmetic.
class HeldReal6 {
 public:
  // Zero.
  constexpr HeldReal6() = default;
  HeldReal6(long double value) : value_(Real6::rounded(value)) {}  // NOLINT: implicit by design
  HeldReal6(Real6 stored) : value_(stored) {}                      // NOLINT: exact
  HeldReal6& operator=(long double value) {
    value_ = Real6::rounded(value);
    return *this;
  }
  HeldReal6& operator=(Real6 stored) {
    value_ = stored;
    return *this;
  }

  // The exact value (always that of a Real6).
  operator long double() const { return value_; }  // NOLINT: implicit by design
  long double value() const { return value_; }

  // The same value as a Real6 (exact).
  operator Real6() const { return Real6(value_); }  // NOLINT: implicit by design

 private:
  long double value_ = 0.0L;
};

inline Real6& Real6::operator=(const HeldReal6& held) { return *this = held.value(); }

}  // namespace photred
