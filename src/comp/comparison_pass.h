// Comparison star smoothing: the comparison star's sky-subtracted rates of
// one filter, cut into segments at every time gap, each integration replaced
// by the mean of an odd window centred on it with outliers left out, written
// to COMP.TMP.
#pragma once

#include <cstdint>

#include "obs/scan.h"
#include "sky/sample_file.h"

namespace photred {

// The widest window the comparison smoothing holds, points.
inline constexpr std::int16_t kMaxSmoothingPoints = 29;

// Creates COMP.TMP anew (closing `compFile`'s reading handle first), writes
// the smoothed series through `writer` and closes it.  `smoothingPoints` is
// odd, 1..29; `deadTimeB` is channel B's dead time in seconds; `skyB` is the
// lookup state of SKYB.TMP, holding at least one sample.
void smoothComparison(NightScan& scan, std::uint8_t compStar, std::uint8_t filter, std::int16_t smoothingPoints,
                      Real6 deadTimeB, SampleFileState& skyB, SampleFileState& compFile, OutputFile& writer,
                      std::int32_t& deadTimeFailures);

}  // namespace photred
