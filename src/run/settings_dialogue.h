// The settings dialogue, in two stages around the preparation of the
// observation file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/real6.h"
#include "common/run_settings.h"

namespace photred {

// What askWithDefault takes: a real (rounded to Real6) or a 16-bit integer.
enum class NumberKind { Real, Integer };

// formatFloating: a real the way the dialogue offers its default.
//
// Given:
//   value  any Real6
//
// Returned:
//   ten characters: the sign (a blank when positive), one digit, a point,
//   one digit, E, the exponent's sign and four exponent digits, rounded to
//   two significant digits (3e-08 gives " 3.0E-0008").
std::string formatFloating(Real6 value);

// askWithDefault: the answer to a question with a default, behind whose
// prompt the cursor stands.
//
// Given:
//   kind          a real (in the Real6 range) or a 16-bit integer
//                 (-32768..32767)
//   defaultValue  what an empty line gives
//   accept        a further test of the value, or null for none
//   question      the prompt's own row, written again on a new row after a
//                 bad format from a script (Console::scripted)
//
// Returned:
//   the value accepted, a real already rounded to Real6.
//
// Throws:
//   InputEnded at the end of the input.
//
// Notes:
//   1) Otherwise the line, after leading blanks, must be exactly one number
//      of `kind` that `accept` takes, in a line of at most kNumberLineMax
//      characters.  A bad format brings BEL and "BAD NUMBER FORMAT !!!  ==>
//      REPEAT !    Press any key ... ", a key wait, and the question again
//      with the message and the typed text erased.
long double askWithDefault(NumberKind kind, long double defaultValue, bool (*accept)(long double) = nullptr,
                           std::string_view question = {});

// askCorrections: the first stage of the settings.
//
// Returned:
//   settings  solarCorrection (s, CLOCK - TRUE; refused while its sidereal
//             value leaves the Real6 range) and both deadTimes (s; default
//             kDefaultDeadTime)
//
// Throws:
//   InputEnded at the end of the input.
void askCorrections(RunSettings& settings);

// askStarsAndWindow: the second stage of the settings.
//
// Returned:
//   settings  starOfChannel (the main star, then the comparison star) and
//             smoothingPoints (odd, 1..kMaxSmoothingPoints; default
//             kDefaultSmoothingPoints)
//
// Throws:
//   InputEnded at the end of the input.
void askStarsAndWindow(RunSettings& settings);

}  // namespace photred
