// Comparison star smoothing, the third pass of every filter pass: the
// comparison star's sky-subtracted rates of one filter, cut into segments at
// every time gap, each integration replaced by the mean of an odd window
// centred on it with outliers left out, written to COMP.TMP.
#pragma once

#include <cstdint>

#include "sky/pass_context.h"
#include "sky/sample_file.h"

namespace photred {

// The widest window the comparison smoothing holds, points.
inline constexpr std::int16_t kMaxSmoothingPoints = 29;

// smoothComparison: smooths the comparison star into COMP.TMP.
//
// Given:
//   pass        the night, the settings (the comparison star, channel B's
//               dead time in s, the width: odd, 1..kMaxSmoothingPoints), the
//               filter and the failures of this filter pass
//   skyB        SKYB.TMP, open for reading with at least one sample
//
// Returned:
//   skyB        its lookup state moved on
//   comparison  COMP.TMP made anew, one sample (time s, net rate counts/s)
//               per window written, reopened for reading with a fresh lookup
//               state (sampleCount 0 when no comparison integration could be
//               used)
//   pass        deadTimeFailures: one more for each correction that did not
//               converge
//
// Throws:
//   FileError of the night or of a sample file.
//
// Notes:
//   1) An integration whose net rate cannot be formed within the Real6 range
//      (a sky extrapolated far beyond its samples) is passed over: it neither
//      enters nor cuts a window.
//   2) A width above kMaxSmoothingPoints is a broken precondition, checked by
//      an assertion in a debug build; the settings dialogue never gives one.
void smoothComparison(const PassContext& pass, SampleFile& skyB, SampleFile& comparison);

}  // namespace photred
