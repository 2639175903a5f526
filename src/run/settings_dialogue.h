// The settings dialogue, in two stages around the preparation of the
// observation file.
#pragma once

#include <cstdint>
#include <string>

#include "common/real6.h"
#include "common/run_settings.h"

namespace photred {

// What askWithDefault takes: a real (rounded to Real6) or a 16-bit integer.
enum class NumberKind { Real, Integer };

// `value` in ten characters: the sign (a blank when positive), one digit, a
// point, one digit, E, the exponent's sign and four exponent digits, rounded
// to two significant digits (3e-08 gives " 3.0E-0008").
std::string formatFloating(Real6 value);

// Reads a line for the prompt behind which the cursor stands: an empty line
// gives `defaultValue`; otherwise, after leading blanks, the rest of the line
// must be exactly one number of `kind` (a real in the Real6 range, an integer
// in -32768..32767) that `accept` takes (every one when null), in a line of
// at most kNumberLineMax characters.  A bad format brings BEL and "BAD NUMBER
// FORMAT !!!  ==>  REPEAT !    Press any key ... ", a key wait, and the
// question again with the message and the typed text erased.  Gives the
// value accepted (a real already rounded to Real6).
long double askWithDefault(NumberKind kind, long double defaultValue, bool (*accept)(long double) = nullptr);

// First stage: the solar time correction (seconds; refused while its
// sidereal value leaves the Real6 range) and both dead times (seconds).
void askCorrections(RunSettings& settings);
// Second stage: the main and comparison star numbers and the smoothing width
// (odd, 1..kMaxSmoothingPoints).
void askStarsAndWindow(RunSettings& settings);

}  // namespace photred
