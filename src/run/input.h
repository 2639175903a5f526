// The console input routines shared by the run driver and the settings
// dialogue: discarding keys typed ahead, the filter table and the filter
// choice, numbers with re-entry after a bad format, and file names asked at
// the console.  What a text means (a file name, a number) is decided in
// src/entry, which the tools share; this file only asks.
//
// Every routine that needs an answer stops the run (InputEnded) when the
// input has ended, so that no entry can wait for input that cannot come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/real6.h"
#include "entry/file_names.h"
#include "entry/numbers.h"

namespace photred {

// The longest number line taken, characters; a longer one is a bad format,
// never cut into another value.
inline constexpr std::size_t kNumberLineMax = 255;

// flushKeys: discards every key typed and not yet read.
void flushKeys();

// readAnswerLine: one line read at the console.
//
// Returned:
//   the line, echoed by the console, without its line end.
//
// Throws:
//   InputEnded (platform/run_end.h) at the end of the input.
std::string readAnswerLine();

// waitForKey: flushKeys, then waits for one key, whose value is not used.
//
// Throws:
//   InputEnded at the end of the input.
void waitForKey();

// showFilterTable: writes the two rows of the filter table (numbers over
// names), each with a line end.
void showFilterTable();

// matchFilter: the filter a text names.
//
// Given:
//   text  at most 2 characters as typed
//
// Returned:
//   the first filter of 0..15 whose name in FilterNames, or whose decimal
//   number without blanks or leading zeros, equals `text` exactly (capitals
//   count: "U" is 1, "u" is 12); nullopt when none does.
std::optional<std::uint8_t> matchFilter(std::string_view text);

// askFilter: the filter the operator chooses.
//
// Returned:
//   the filter's index, 0..15.
//
// Throws:
//   InputEnded at the end of the input.
//
// Notes:
//   1) Shows the filter table once, then asks "Enter FILTER NUMBER or
//      NAME: " until the first two characters of a line match a filter; a
//      line that matches none brings the prompt again without a message.
std::uint8_t askFilter();

// readReal: one number typed at the console.
//
// Returned:
//   value  the number rounded to Real6.
//
// Throws:
//   InputEnded at the end of the input.
//
// Notes:
//   1) Blank and empty lines are skipped; the number is the first word of
//      the next line (parseDecimalReal), the rest of its line is dropped.
//   2) A text that is no number, a value outside the Real6 range or a line
//      of more than kNumberLineMax characters brings BEL and "BAD NUMBER
//      FORMAT, REPEAT: ", and the entry again.
void readReal(Real6& value);

// readInteger: readReal rounded to the nearest integer.
//
// Returned:
//   value  the low 16 bits of the number rounded to the nearest integer,
//          halves to the even neighbour.
//
// Throws:
//   InputEnded at the end of the input.
//
// Notes:
//   1) A number whose rounding leaves the 32-bit range is a bad format, as
//      in readReal.
void readInteger(std::int16_t& value);

// readByteNumber: as readInteger, keeping the low 8 bits.
//
// Returned:
//   value  the low 8 bits (300 gives 44, -1 gives 255).
//
// Throws:
//   InputEnded at the end of the input.
void readByteNumber(std::uint8_t& value);

// askFileName: a file name typed at the console.
//
// Given:
//   extension  the default extension, without its point ("obs", "red")
//
// Returned:
//   flushKeys, then one line read at the console, made a file name with
//   makeFileName (entry/file_names.h).
//
// Throws:
//   InputEnded at the end of the input.
std::string askFileName(std::string_view extension);

}  // namespace photred
