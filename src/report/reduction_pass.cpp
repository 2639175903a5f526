// The reduction pass, the last step of every filter pass: one upward walk
// over the night takes the program star's integrations of the chosen filter
// (channel A), corrects each rate for channel A's dead time, subtracts the
// sky of channel A at its time and divides by the smoothed comparison star at
// the same time.  Each gives one line of the report under the section header
// that the first of them opens.
#include "report/reduction_pass.h"

#include <cstdio>
#include <optional>

#include "platform/console.h"
#include "report/report_format.h"
#include "sky/corrected_walk.h"
#include "sky/sample_lookup.h"

namespace photred {
namespace {

void appendLine(OutputFile& report, const ReportLine& line) {
  appendText(report, line.view());
  appendText(report, kReportLineEnd);
}

// The empty line that opens a section, then the two header lines.
void writeSectionHeader(OutputFile& report, const NightHeader& night, const RunSettings& settings,
                        std::uint8_t chosenFilter) {
  ReportLine line;
  appendText(report, kReportLineEnd);
  buildDateLine(line, night);
  appendLine(report, line);
  buildStarsLine(line, settings.starOfChannel[0], settings.starOfChannel[1], chosenFilter);
  appendLine(report, line);
}

// Takes a program-star integration whose rate is already corrected for dead
// time, and the lookup states of SKYA.TMP and COMP.TMP; gives (rate - sky) /
// comparison at the integration's time, rounded to Real6 (a ratio of rates,
// no unit).  Nothing when the comparison is exactly 0 there, or when a value
// leaves the Real6 range: that integration cannot be reduced.  The sky is
// looked up first, then the comparison.
std::optional<Real6> reducedValue(const Integration& star, SampleFileState& skyA, SampleFileState& comparison) {
  try {
    const HeldReal6 sky = sampleAt(skyA, star.time);
    const HeldReal6 comparisonRate = sampleAt(comparison, star.time);
    if (static_cast<long double>(comparisonRate) == 0.0L) return std::nullopt;
    const Real6 value = (star.rate - sky) / comparisonRate;
    return value;
  } catch (const Real6RangeError&) {
    return std::nullopt;
  }
}

// Behind "Reducing the Data ..." on the status row: the count in 6 and
// " integrations reduced.", then, only when some lines hold no value, how
// many and why, on the row below.
void showCount(std::int16_t reducedCount, std::int16_t undefinedCount) {
  char text[160];
  int n = std::snprintf(text, sizeof text, "%6d integrations reduced.\r\n", reducedCount);
  if (undefinedCount > 0) {
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n),
                       "%6d of them not reduced (%.*s): comparison 0 or value out of range.\r\n", undefinedCount,
                       static_cast<int>(kUndefinedValue.size()), kUndefinedValue.data());
  }
  console().write(std::string_view(text, static_cast<std::size_t>(n)));
  console().flush();
}

}  // namespace

std::int16_t reducePass(NightScan& scan, const RunSettings& settings, std::uint8_t chosenFilter,
                        const NightHeader& night, SampleFileState& skyA, SampleFileState& comparison,
                        OutputFile& report, std::int32_t& deadTimeFailures) {
  CorrectedWalk programStar{scan, Selection{0, settings.starOfChannel[0], chosenFilter, true}, settings.deadTimes[0],
                            deadTimeFailures};
  std::int16_t reducedCount = 0;
  std::int16_t undefinedCount = 0;
  Integration star{};
  ReportLine line;
  while (nextCorrected(programStar, star)) {
    ++reducedCount;
    if (reducedCount == 1) writeSectionHeader(report, night, settings, chosenFilter);
    const std::optional<Real6> value = reducedValue(star, skyA, comparison);
    if (!value) ++undefinedCount;
    buildDataLine(line, reducedCount, hoursOf(star.time), value);
    appendLine(report, line);
  }
  flushOutput(report);  // a write error belongs to this pass, with the sample files still on disk
  showCount(reducedCount, undefinedCount);
  return reducedCount;
}

}  // namespace photred
