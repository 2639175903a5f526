// Sky averaging, the first two passes of every filter pass (channel A, then
// channel B): the sky integrations of the channel's star in the filter are
// grouped into runs without gaps, cleaned of outliers and averaged into the
// sky file of that channel (SKYA.TMP or SKYB.TMP).
#pragma once

#include <cstdint>

#include "sky/pass_context.h"
#include "sky/sample_file.h"

namespace photred {

// averageSky: averages the sky of one channel into its sky file.
//
// Given:
//   pass     the night, the settings (the channel's star and dead time, s),
//            the filter and the failures of this filter pass
//   channel  0 (A) or 1 (B)
//   sky      sample file `channel` (SKYA.TMP or SKYB.TMP)
//
// Returned:
//   sky      made anew, one sample (time s, rate counts/s) per group written,
//            reopened for reading with a fresh lookup state (sampleCount 0
//            when the filter has no sky integration of that star)
//   pass     deadTimeFailures: one more for each correction that did not
//            converge
//
// Throws:
//   FileError of the night or of the sky file.
void averageSky(const PassContext& pass, std::uint8_t channel, SampleFile& sky);

}  // namespace photred
