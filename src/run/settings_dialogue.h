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

// Shows a real the way the dialogue offers its default.
//
// Given:
//   value  any Real6
// Returned:
//   (function)  ten characters: the sign (a blank when positive), one digit,
//               a point, one digit, E, the exponent's sign and four exponent
//               digits, rounded to two significant digits (3e-08 gives
//               " 3.0E-0008")
std::string formatFloating(Real6 value);

// Reads the answer to a question with a default, behind whose prompt the
// cursor stands.
//
// Given:
//   kind          a real (in the Real6 range) or a 16-bit integer
//   defaultValue  what an empty line gives
//   accept        a further test of the value, or null for none
// Returned:
//   (function)    the value accepted, a real already rounded to Real6
// Throws:
//   InputEnded when the input ends (the run stops).
// Notes:
//   Otherwise the line, after leading blanks, must be exactly one number of
//   `kind` that `accept` takes, in a line of at most kNumberLineMax
//   characters.  A bad format brings BEL and "BAD NUMBER FORMAT !!!  ==>
//   REPEAT !    Press any key ... ", a key wait, and the question again with
//   the message and the typed text erased.
long double askWithDefault(NumberKind kind, long double defaultValue, bool (*accept)(long double) = nullptr);

// The first stage of the settings.
//
// Returned:
//   settings  solarCorrection (s, CLOCK - TRUE; refused while its sidereal
//             value leaves the Real6 range) and both deadTimes (s)
// Throws:
//   InputEnded when the input ends.
void askCorrections(RunSettings& settings);

// The second stage of the settings.
//
// Returned:
//   settings  starOfChannel (the main star, then the comparison star) and
//             smoothingPoints (odd, 1..kMaxSmoothingPoints)
// Throws:
//   InputEnded when the input ends.
void askStarsAndWindow(RunSettings& settings);

}  // namespace photred
