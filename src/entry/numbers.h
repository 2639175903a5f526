// Numbers as an operator or a command line enters them: what separates an
// entry, the one grammar of a decimal real, and the clock correction that
// the decoding can hold.  photred's dialogue and every tool read their
// numbers through here, so that a text is a number to all of them or to none.
#pragma once

#include <optional>
#include <string_view>

#include "common/real6.h"

namespace photred {

// isBlank: whether a character separates entries.
//
// Given:
//   ch  a character of an entry
//
// Returned:
//   true for the blank and the tab, false for anything else.
bool isBlank(char ch);

// parseDecimalReal: the value of a text that is exactly one decimal real.
//
// Given:
//   text  the whole text to read (no blanks around it)
//
// Returned:
//   the nearest long double when `text` is an optional sign, digits with an
//   optional point (at least one digit on either side), and an optional
//   exponent of E or e, an optional sign and digits; nullopt for anything
//   else ("12,5", "0x10", "inf", " 1", "1 ", an embedded NUL).
//
// Notes:
//   1) A value beyond the long double range is infinite: the caller checks
//      its own range (Real6::representable for a Real6).
//   2) Independent of the C locale's decimal point as long as the locale is
//      never changed (photred and the tools never change it).
std::optional<long double> parseDecimalReal(std::string_view text);

// clockCorrectionFits: whether a clock correction can be applied.
//
// Given:
//   seconds  the correction, CLOCK time minus TRUE time, seconds, already
//            rounded to Real6
//
// Returned:
//   true when its sidereal value (seconds x kSiderealFactor) also lies in
//   the Real6 range, so that the decoding can hold both corrections.
bool clockCorrectionFits(long double seconds);

// parseClockCorrection: a clock correction as a command line gives it.
//
// Given:
//   text  the whole text of the value
//
// Returned:
//   the correction (seconds, CLOCK time minus TRUE time) rounded to Real6;
//   nullopt when `text` is no decimal real (parseDecimalReal), lies outside
//   the Real6 range, or its sidereal value does (clockCorrectionFits).
std::optional<Real6> parseClockCorrection(std::string_view text);

}  // namespace photred
