// The line builders of the report: the two header lines of a section and the
// data line, each built in a fixed buffer exactly as the report holds it.
#include "report/report_format.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/tables.h"

namespace photred {
namespace {

// Appends `text` to the line.  The buffer holds every line photred can build;
// should a line ever pass it, the text is cut rather than written past it.
void appendText(ReportLine& line, std::string_view text) {
  assert(line.length + text.size() <= kLongestWrittenLine && "a report line outgrew its buffer");
  std::size_t room = kLongestWrittenLine - line.length;
  std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(line.text + line.length, text.data(), n);
  line.length += n;
}

// Appends `text` right-aligned in a field of at least `width` characters.
void appendRight(ReportLine& line, std::string_view text, int width) {
  for (long pad = static_cast<long>(width) - static_cast<long>(text.size()); pad > 0; --pad) appendText(line, " ");
  appendText(line, text);
}

void appendInteger(ReportLine& line, long value, int width) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", value);
  appendRight(line, std::string_view(digits, static_cast<std::size_t>(n)), width);
}

// True when the fixed-point text holds no digit but 0.
bool allZero(std::string_view text) {
  for (char c : text) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

}  // namespace

void appendFixed(ReportLine& line, long double value, int width) {
  assert(std::isfinite(value) && std::fabs(value) < 1e40L && "a report value is a finite Real6 or less");
  if (!std::isfinite(value)) value = 0.0L;  // never reached: every caller passes a Real6 value or less
  // glibc's printf converts the exact binary value and rounds it in the
  // current rounding mode, which photred never changes from to-nearest with
  // ties to even; the tests hold it to ties and near-ties.
  char text[64];
  int n = std::snprintf(text, sizeof text, "%.*Lf", kDecimals, value);
  std::string_view fixed(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (!fixed.empty() && fixed.front() == '-' && allZero(fixed)) fixed.remove_prefix(1);  // no negative zero
  appendRight(line, fixed, width);
}

void buildDateLine(ReportLine& line, const NightHeader& night) {
  line.length = 0;
  appendText(line, kDateLabel);
  appendText(line, night.dateText);
  appendText(line, kTimeStoredLabel);
  if (night.solarTime) {
    appendText(line, kSolarZoneLabel);
    appendText(line, ZoneLabels[night.zone & 3]);
  } else {
    appendText(line, kSiderealLabel);
  }
}

void buildStarsLine(ReportLine& line, std::uint8_t mainStar, std::uint8_t comparisonStar, std::uint8_t filter) {
  line.length = 0;
  appendText(line, kMainStarLabel);
  appendInteger(line, mainStar, kStarNumberWidth);
  appendText(line, kComparisonStarLabel);
  appendInteger(line, comparisonStar, kStarNumberWidth);
  appendText(line, kFilterLabel);
  assert(filter < kFilterCount && "a pass reduces one of the 16 named filters");
  appendRight(line, FilterNames[filter % kFilterCount], kFilterNameWidth);
}

void buildDataLine(ReportLine& line, long count, long double hours, std::optional<Real6> value) {
  line.length = 0;
  appendInteger(line, count, kCountWidth);
  appendFixed(line, hours, kHoursWidth);
  if (value) {
    appendFixed(line, *value, kValueWidth);
  } else {
    appendRight(line, kUndefinedValue, kValueWidth);
  }
}

}  // namespace photred
