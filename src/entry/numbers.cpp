// The grammar of a decimal real and the range of a clock correction.
#include "entry/numbers.h"

#include <cstdlib>
#include <string>

#include "obs/obs_record.h"

namespace photred {
namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digits from `at`; gives how many.
std::size_t skipDigits(std::string_view text, std::size_t& at) {
  std::size_t from = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at - from;
}

}  // namespace

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::optional<long double> parseDecimalReal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = skipDigits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += skipDigits(text, at);
  }
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (skipDigits(text, at) == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // Only plain decimal text reaches strtold (no hexadecimal, no inf or nan).
  std::string number(text);
  return std::strtold(number.c_str(), nullptr);
}

bool clockCorrectionFits(long double seconds) { return Real6::representable(seconds * kSiderealFactor); }

std::optional<Real6> parseClockCorrection(std::string_view text) {
  std::optional<long double> value = parseDecimalReal(text);
  if (!value || !Real6::representable(*value)) return std::nullopt;
  Real6 seconds = *value;
  if (!clockCorrectionFits(seconds)) return std::nullopt;
  return seconds;
}

}  // namespace photred
