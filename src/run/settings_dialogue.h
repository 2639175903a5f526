// The settings dialogue, in two stages around the preparation of the
// observation file; and the operator's side of the run: the same-file check
// for the report and the filter loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/real6.h"
#include "common/run_settings.h"
#include "run/run_state.h"

namespace photred {

// The default dead time of both channels, seconds.
inline constexpr long double kDefaultDeadTime = 3e-08L;
// The widest smoothing window the comparison smoothing holds, points.
inline constexpr std::int16_t kMaxSmoothingPoints = 29;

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
// question again with the message and the typed text erased; from a script
// (Console::scripted), `question` (the prompt's own row) is written again on
// a new row instead.  Gives the value accepted (a real already rounded to
// Real6).
long double askWithDefault(NumberKind kind, long double defaultValue, bool (*accept)(long double) = nullptr,
                           std::string_view question = {});

// First stage: the solar time correction (seconds; refused while its
// sidereal value leaves the Real6 range) and both dead times (seconds).
void askCorrections(RunSettings& settings);
// Second stage: the main and comparison star numbers and the smoothing width
// (odd, 1..kMaxSmoothingPoints).
void askStarsAndWindow(RunSettings& settings);

// True when the names are equal, or both name one existing file (device and
// inode), however each is spelt.
bool sameFile(const std::string& inputName, const std::string& outputName);

// Asks for another report name while run.outputName is the input file or a
// sample file (each with its own warning);
// `row` is the row of the output name's prompt or echo.
void refuseSameFile(RunState& run, int row);

// True when `name` names one of the sample files (SKYA.TMP, SKYB.TMP,
// COMP.TMP in the current directory, under any spelling of that directory,
// in any letter case), which every filter pass creates anew: an observation
// file or a report under such a name would be overwritten and then erased.
bool namesSampleFile(const std::string& name);

// Filter after filter until the operator answers that no more are to be
// reduced (or the input ends at that question).
void runFilterLoop(RunState& run);

}  // namespace photred
