// The temporary sample files (SKYA.TMP, SKYB.TMP, COMP.TMP): plain files of
// 12-byte records (time, value), no header, and the lookup state through
// which the passes read them back at any time.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/real6.h"
#include "platform/files.h"

namespace photred {

struct SampleRecord {
  Real6 sampleTime;   // seconds, the time scale of Integration::time
  Real6 sampleValue;  // counts per second
};
static_assert(sizeof(SampleRecord) == 12, "a sample record is 12 bytes");

// A sample as the lookup holds it once read: the same two values, decoded.
struct CachedSample {
  HeldReal6 sampleTime;   // seconds
  HeldReal6 sampleValue;  // counts per second
};

inline constexpr int kSkyA = 0;
inline constexpr int kSkyB = 1;
inline constexpr int kComparison = 2;
inline constexpr std::string_view SampleFileNames[3] = {"SKYA.TMP", "SKYB.TMP", "COMP.TMP"};

inline constexpr int kCacheRecords = 200;

// The lookup state of one sample file, with the file open for reading.
struct SampleFileState {
  File file;
  std::int16_t sampleCount = 0;
  std::int16_t cacheFirst = 1;  // sample held in cache slot 1; sampleCount + 1: nothing cached
  std::int16_t position = 1;    // sample from which the next forward search starts
  HeldReal6 lastTime;           // seconds; sampleTime of sample `position`
  std::int16_t slopeAnchor = 0;  // the pair of samples whose line's slope is kept (0: none)
  std::int16_t slopeOther = 0;
  HeldReal6 slope;               // counts per second per second
  CachedSample cache[kCacheRecords];
};

// Closes `state`'s file if it is still open from an earlier filter, erases
// it, then creates the sample file `name` anew, empty, for writing through
// `out`.
void createSampleFile(SampleFileState& state, OutputFile& out, std::string_view name);
void appendSample(OutputFile& out, const SampleRecord& sample);

// Opens the written file `name` for reading and initialises its lookup state:
// sampleCount := whole records, nothing cached, position 1, lastTime 200000.0.
void openSampleFile(SampleFileState& state, std::string_view name);

}  // namespace photred
