// The reduction pass: every program-star integration of the chosen filter,
// corrected for dead time, less the sky of channel A, divided by the
// smoothed comparison star at its time, one line of the report each.
#pragma once

#include <cstdint>

#include "common/run_settings.h"
#include "obs/scan.h"
#include "platform/files.h"
#include "sky/sample_file.h"

namespace photred {

// Takes the night, the settings (channel A's dead time in seconds, both star
// numbers), the filter (0..15), the night's header facts and the lookup
// states of SKYA.TMP and COMP.TMP (each with at least one sample).  Writes
// the filter's section to `report` (the header at the first qualifying
// integration, nothing when there is none) and, behind the status row, the
// count in 6 and " integrations reduced."; an integration that cannot be
// reduced (comparison 0 at its time, or a value beyond the Real6 range)
// keeps its line, with UNDEFINED as its value, and is named on one more
// console row.  The section's text is on disk when it returns.  Gives the
// number of lines written; non-converging dead-time corrections add to
// `deadTimeFailures`.
std::int16_t reducePass(NightScan& scan, const RunSettings& settings, std::uint8_t chosenFilter,
                        const NightHeader& night, SampleFileState& skyA, SampleFileState& comparison,
                        OutputFile& report, std::int32_t& deadTimeFailures);

}  // namespace photred
