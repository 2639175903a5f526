// The console input routines shared by the run driver and the settings
// dialogue: discarding keys typed ahead, the filter table and the filter
// choice, numbers with re-entry after a bad format, and file names with a
// default extension.
//
// Every routine that needs an answer stops the run (InputEnded) when the
// input has ended, so that no entry can wait for input that cannot come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/real6.h"

namespace photred {

// The longest number line taken; a longer one is a bad format, never cut
// into another value.
inline constexpr std::size_t kNumberLineMax = 255;

// Discards every key typed and not yet read.
void flushKeys();

// One line read at the console (echoed, without its line end); at the end
// of input the run stops.
std::string readAnswerLine();

// flushKeys, then waits for one key, whose value is not used; at the end of
// input the run stops.
void waitForKey();

// Writes the two rows of the filter table (numbers over names), each with a
// line end.
void showFilterTable();

// The filter whose name in FilterNames, or whose decimal number without
// blanks or leading zeros, equals `text` exactly (case counts); the first of
// 0..15 that matches, or nullopt.
std::optional<std::uint8_t> matchFilter(std::string_view text);

// Shows the filter table once, then asks "Enter FILTER NUMBER or NAME: "
// until the first two characters of a line match a filter; gives its index.
std::uint8_t askFilter();

// True for the characters that separate entries: blank and tab.
bool isBlank(char ch);

// The value of `text` when the whole of it is one decimal real (optional
// sign, digits with an optional point, at least one digit, optional exponent
// of E or e, optional sign and digits); nullopt for anything else.  The value
// is the nearest long double (infinite beyond its range).
std::optional<long double> parseDecimalReal(std::string_view text);

// Reads one number: blank and empty lines are skipped, the number runs to the
// next blank, the rest of its line is dropped.  A text that is no number, a
// value outside the Real6 range or a line of more than kNumberLineMax
// characters brings BEL and "BAD NUMBER FORMAT, REPEAT: ", and the entry
// again.  `value` gets the number rounded to Real6.
void readReal(Real6& value);

// readReal, rounded to the nearest integer (halves to the even neighbour),
// which must lie in the 32-bit range (else a bad format); `value` gets its
// low 16 bits.
void readInteger(std::int16_t& value);

// As readInteger; `value` gets the low 8 bits (300 gives 44, -1 gives 255).
void readByteNumber(std::uint8_t& value);

// The name used whole and unchanged; `extension` (without its point) is added
// after a point only when the name's last path component holds no point.
std::string makeFileName(std::string_view name, std::string_view extension);

// flushKeys, then one line read at the console, made a file name with
// makeFileName.  The name is never cut: a name the system cannot take fails
// where the file is opened or created.
std::string askFileName(std::string_view extension);

}  // namespace photred
