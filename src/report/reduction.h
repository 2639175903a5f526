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

// Writes the filter's section (header at the first qualifying integration)
// to `report` and the count to the console; the section's text is on disk
// when it returns.  Returns the number of integrations reduced.
std::int16_t reducePass(NightScan& scan, const RunSettings& settings, std::uint8_t chosenFilter,
                        const NightHeader& night, SampleFileState& skyA, SampleFileState& comparison,
                        OutputFile& report, std::int32_t& deadTimeFailures);

}  // namespace photred
