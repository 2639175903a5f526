// Console input routines: every answer the operator types passes through
// here, from the run driver, the settings dialogue and the filter loop.
#include "run/input.h"

#include <cmath>
#include <cstdio>

#include "common/tables.h"
#include "platform/console.h"
#include "platform/run_end.h"

namespace photred {
namespace {

constexpr std::string_view kReadRealError = "\aBAD NUMBER FORMAT, REPEAT: ";

// One entry of readReal: the value of the first word on the next line that
// holds one, or nullopt for a bad format (no number, outside the Real6
// range, an over-long line).
std::optional<long double> readRealEntry() {
  for (;;) {
    std::string line = readAnswerLine();
    if (line.size() > kNumberLineMax) return std::nullopt;
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    if (start == line.size()) continue;  // blank lines do not end the entry
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) ++end;
    std::optional<long double> value = parseDecimalReal(std::string_view(line).substr(start, end - start));
    if (value && !Real6::representable(*value)) return std::nullopt;
    return value;
  }
}

// readReal's entry, repeated with its message until a number comes whose
// Real6 value `accept` takes (every one when `accept` is null).
Real6 readAcceptedReal(bool (*accept)(long double)) {
  for (;;) {
    if (std::optional<long double> typed = readRealEntry()) {
      Real6 value = *typed;
      if (accept == nullptr || accept(value)) return value;
    }
    console().write(kReadRealError);
  }
}

// `x` rounded to the nearest integer, halves to the even neighbour; exact
// for every Real6 value (x - floor(x) is exact in long double).
long double roundHalfEven(long double x) {
  long double whole = std::floor(x);
  long double rest = x - whole;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  return whole;
}

bool roundsIntoInt32(long double x) {
  long double n = roundHalfEven(x);
  return n >= -2147483648.0L && n <= 2147483647.0L;
}

// readReal rounded to a 32-bit integer, asked again while it does not fit.
std::int32_t readRoundedInt32() {
  return static_cast<std::int32_t>(roundHalfEven(readAcceptedReal(roundsIntoInt32)));
}

}  // namespace

void flushKeys() {
  Console& c = console();
  while (c.keyWaiting()) c.readKey();
}

std::string readAnswerLine() {
  std::optional<std::string> line = console().readLine();
  if (!line) inputEnded();
  return std::move(*line);
}

void waitForKey() {
  flushKeys();
  if (!console().readKey()) inputEnded();
}

void showFilterTable() {
  std::string text = "FILTER NUMBERS:";
  char field[8];
  for (int i = 0; i < kFilterCount; ++i) {
    std::snprintf(field, sizeof field, "%3d", i);
    text.append(field);
  }
  text.append("  (0 - NO FILTER)\r\nFILTER NAMES  :");
  for (std::string_view name : FilterNames) {
    text.append(3 - name.size(), ' ');
    text.append(name);
  }
  text.append("\r\n");
  console().write(text);
}

std::optional<std::uint8_t> matchFilter(std::string_view text) {
  for (int i = 0; i < kFilterCount; ++i) {
    if (text == FilterNames[i] || text == std::to_string(i)) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::uint8_t askFilter() {
  showFilterTable();
  for (;;) {
    console().write("\nEnter FILTER NUMBER or NAME: ");
    std::string line = readAnswerLine();
    if (std::optional<std::uint8_t> filter = matchFilter(std::string_view(line).substr(0, 2))) return *filter;
  }
}

void readReal(Real6& value) { value = readAcceptedReal(nullptr); }

void readInteger(std::int16_t& value) {
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(readRoundedInt32()));
}

void readByteNumber(std::uint8_t& value) {
  value = static_cast<std::uint8_t>(readRoundedInt32());
}

std::string askFileName(std::string_view extension) {
  flushKeys();
  return makeFileName(readAnswerLine(), extension);
}

}  // namespace photred
