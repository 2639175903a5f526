// Sky averaging: the sky integrations of one channel, star and filter are
// grouped into runs without gaps, cleaned of outliers and averaged into the
// sky file of that channel (SKYA.TMP or SKYB.TMP).
#pragma once

#include <cstdint>

#include "obs/scan.h"
#include "sky/sample_file.h"

namespace photred {

// Creates SampleFileNames[channel] anew (closing `skyFile`'s reading handle
// first), writes one sample per group through `writer`, and closes it.
// `deadTime` is the channel's dead time in seconds.
void averageSky(NightScan& scan, std::uint8_t channel, std::uint8_t star, std::uint8_t filter, Real6 deadTime,
                SampleFileState& skyFile, OutputFile& writer, std::int32_t& deadTimeFailures);

}  // namespace photred
