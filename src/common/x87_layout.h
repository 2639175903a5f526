// The x87 extended format of long double, where the machine has it: a 64-bit
// significand with an explicit leading bit in bytes 0-7, then a 15-bit
// exponent biased by 16383 and the sign in bytes 8-9 (bytes beyond the ten
// are padding).  The Real6 conversions and the report's fixed-point rounding
// read and build values on these bits; this header is the one place that
// knows where they lie.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace photred::x87 {

// True where long double is the x87 extended format.
inline constexpr bool kIsLongDouble =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;  // in signAndExponent
inline constexpr std::uint16_t kSignBit = 0x8000;       // in signAndExponent
inline constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// The two fields of an x87 value.
struct Bits {
  std::uint64_t significand;       // the explicit leading bit is bit 63
  std::uint16_t signAndExponent;   // the sign in bit 15, the biased exponent below it
};

// bitsOf: the two fields of a long double where it is the x87 format.
inline Bits bitsOf(long double value) {
  Bits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

// valueOf: the long double that two fields make (the padding bytes beyond
// the ten 0).
inline long double valueOf(std::uint64_t significand, std::uint16_t signAndExponent) {
  long double value = 0.0L;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

}  // namespace photred::x87
