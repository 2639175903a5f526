// The settings dialogue: the entries with a default and the two stages that
// fill RunSettings, before and after the observation file is prepared.
#include "run/settings_dialogue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comp/comparison_pass.h"
#include "obs/obs_record.h"
#include "platform/console.h"
#include "run/input.h"

namespace photred {
namespace {

constexpr std::string_view kBadFormat = "\r\n\aBAD NUMBER FORMAT !!!  ==>  REPEAT !    Press any key ... ";
// The questions with a default: each stands on a row of its own.
constexpr std::string_view kSolarQuestion = "(CLOCK Time - TRUE Time)  [0] : ";
constexpr std::string_view kWindowQuestion = "Enter Odd Point Number for Scintillations Smoothing Procedure [7] : ";

// The whole of `text` as a 16-bit integer (optional sign, digits).
std::optional<long double> parseInteger16(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return std::nullopt;
  long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > 32768) return std::nullopt;  // beyond every 16-bit value; also stops any overflow
  }
  long value = negative ? -magnitude : magnitude;
  if (value > 32767) return std::nullopt;
  return static_cast<long double>(value);
}

// A non-empty line converted for askWithDefault, or nullopt for a bad format.
std::optional<long double> convertEntry(NumberKind kind, std::string_view line) {
  if (line.size() > kNumberLineMax) return std::nullopt;
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  std::string_view number = line.substr(start);
  if (number.empty()) return std::nullopt;  // blanks only: not the default
  if (kind == NumberKind::Integer) return parseInteger16(number);
  std::optional<long double> value = parseDecimalReal(number);
  if (!value || !Real6::representable(*value)) return std::nullopt;
  return Real6(*value).value();
}

// The console's width in columns: a move beyond the last column stops at it.
// Leaves the cursor at the end of `row`.
int screenColumns(int row) {
  Console& c = console();
  c.moveTo(100000, row);
  return c.column();
}

// Rows below its first that a text of `length` characters takes when typed
// from `column` on a screen `columns` wide.
int wrappedRows(int column, std::size_t length, int columns) {
  if (length == 0 || columns < 1) return 0;
  return static_cast<int>((static_cast<std::size_t>(column) - 2 + length) / static_cast<std::size_t>(columns));
}

// The bad-format message after an entry typed behind a prompt at
// (`column`, `row`), then the key wait; then the message, the typed text and
// everything between them erased, and the cursor back behind the prompt.
// When the message scrolled the screen (its CR LF left the cursor on the
// same row), the prompt has moved up with the text: its row is found from
// the message's, two rows and the typed text's wrapped rows above it.
// From a script nothing is erased: the key wait's line ended the message's
// row, and `question` is written again on the next, so that the corrected
// answer stands behind its own question in the transcript.
void rejectEntry(int column, int row, std::size_t typedLength, std::string_view question) {
  Console& c = console();
  int entryEndRow = c.row();
  c.write(kBadFormat);
  int messageRow = c.row();
  waitForKey();
  if (c.scripted()) {
    c.write(question);
    return;
  }
  if (messageRow == entryEndRow) row = messageRow - 2 - wrappedRows(column, typedLength, screenColumns(messageRow));
  for (int r = messageRow; r > row && r >= 1; --r) {
    c.moveTo(1, r);
    c.clearToEndOfLine();
  }
  c.moveTo(column, row < 1 ? 1 : row);  // a prompt scrolled off the top: its first row stands for it
  c.clearToEndOfLine();
}

bool siderealRepresentable(long double solarCorrection) {
  return Real6::representable(solarCorrection * kSiderealFactor);
}

}  // namespace

std::string formatFloating(Real6 value) {
  char digits[32];  // "d.de+XX", the magnitude rounded to two significant digits
  std::snprintf(digits, sizeof digits, "%.1Le", std::fabs(value.value()));
  int exponent = std::atoi(std::strchr(digits, 'e') + 1);
  char text[24];
  std::snprintf(text, sizeof text, "%c%c.%cE%c%04d", value < 0.0L ? '-' : ' ', digits[0], digits[2],
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

long double askWithDefault(NumberKind kind, long double defaultValue, bool (*accept)(long double),
                           std::string_view question) {
  Console& c = console();
  for (;;) {
    int column = c.column();
    int row = c.row();
    flushKeys();
    std::string line = readAnswerLine();
    if (line.empty()) return defaultValue;
    std::optional<long double> value = convertEntry(kind, line);
    if (value && (accept == nullptr || accept(*value))) return *value;
    rejectEntry(column, row, line.size(), question);
  }
}

void askCorrections(RunSettings& settings) {
  Console& c = console();
  c.write("\r\nEnter SOLAR TIME CORRECTION in SECONDS\r\n");
  c.write(kSolarQuestion);
  settings.solarCorrection = askWithDefault(NumberKind::Real, 0.0L, siderealRepresentable, kSolarQuestion);
  c.write("\r\nEnter DEAD TIME Values in SECONDS :\r\n");
  const std::string shownDefault = formatFloating(kDefaultDeadTime);
  const char channelLetters[2] = {'A', 'B'};
  for (int channel = 0; channel < 2; ++channel) {
    const std::string question =
        std::string("      - for Channel ") + channelLetters[channel] + "  [" + shownDefault + "] : ";
    c.write("\r" + question);
    settings.deadTimes[channel] = askWithDefault(NumberKind::Real, kDefaultDeadTime, nullptr, question);
  }
}

void askStarsAndWindow(RunSettings& settings) {
  Console& c = console();
  c.write("\r\nMain Star No.: ");
  readByteNumber(settings.starOfChannel[0]);
  c.write("Comp Star No.: ");  // the operator's Enter left the cursor at the start of a row
  readByteNumber(settings.starOfChannel[1]);
  for (;;) {
    c.write("\r\n");
    c.write(kWindowQuestion);
    auto points =
        static_cast<std::int16_t>(askWithDefault(NumberKind::Integer, kDefaultSmoothingPoints, nullptr, kWindowQuestion));
    if (points % 2 != 1) continue;  // even, zero and negative widths: asked again without a word
    if (points > kMaxSmoothingPoints) {
      c.write("\r\aThe smoothing window holds at most " + std::to_string(kMaxSmoothingPoints) + " points.");
      continue;
    }
    settings.smoothingPoints = points;
    return;
  }
}

}  // namespace photred
