// The value of a sample file at a time, for the passes that subtract the sky
// or divide by the comparison: a forward search from the remembered position
// (times are asked in the order of the night), linear interpolation anchored
// at the later sample of the pair, extrapolation from the first or last two
// samples, through a window of 200 samples read from the file in one go.
#include "sky/sample_lookup.h"

#include <algorithm>
#include <cassert>

namespace photred {
namespace {

constexpr long kRecordBytes = static_cast<long>(sizeof(SampleRecord));

// Reads the window that starts one sample before n (1..sampleCount): one
// positioned read of the records that exist.
void reloadWindow(SampleFileState& file, int n) {
  file.cacheFirst = static_cast<std::int16_t>(n > 1 ? n - 1 : 1);
  const int wanted = std::min(kCacheRecords, file.sampleCount - file.cacheFirst + 1);
  std::uint8_t bytes[kCacheRecords * sizeof(SampleRecord)];
  const std::size_t got = readBytesAt(file.file, (file.cacheFirst - 1) * kRecordBytes, bytes,
                                      static_cast<std::size_t>(wanted) * sizeof(SampleRecord));
  // Slots past what was read keep their old content; they are never asked for.
  for (std::size_t i = 0; i < got / sizeof(SampleRecord); ++i) {
    const std::uint8_t* record = bytes + i * sizeof(SampleRecord);
    file.cache[i].sampleTime = Real6::fromBytes(record);
    file.cache[i].sampleValue = Real6::fromBytes(record + 6);
  }
}

// Takes the file's state and a sample number n (clamped to 1..sampleCount);
// gives the cache slot (0-based) that holds sample n, after reloading the
// window when n lies outside the current one.
int sampleSlot(SampleFileState& file, int n) {
  n = std::clamp(n, 1, static_cast<int>(file.sampleCount));
  if (n < file.cacheFirst || n >= file.cacheFirst + kCacheRecords) reloadWindow(file, n);
  return n - file.cacheFirst;
}

// Sample n of the file (a copy, since the next access may reload the window).
CachedSample sample(SampleFileState& file, int n) { return file.cache[sampleSlot(file, n)]; }

// Takes samples number `anchorN` and `otherN` of the file and a time (s);
// gives the value (counts/s) at that time on the straight line through both,
// anchored at the first.  Two samples of the same time give no slope: the
// line is flat at the anchor's value.  The slope of the last pair is kept,
// since the times asked for lie mostly between the same two samples of a
// sky file.
HeldReal6 onLine(SampleFileState& file, int anchorN, int otherN, HeldReal6 time) {
  const CachedSample anchor = sample(file, anchorN);
  if (file.slopeAnchor != anchorN || file.slopeOther != otherN) {
    const CachedSample other = sample(file, otherN);
    file.slope = 0.0L;
    if (other.sampleTime != anchor.sampleTime)
      file.slope = (other.sampleValue - anchor.sampleValue) / (other.sampleTime - anchor.sampleTime);
    file.slopeAnchor = static_cast<std::int16_t>(anchorN);
    file.slopeOther = static_cast<std::int16_t>(otherN);
  }
  return file.slope * (time - anchor.sampleTime) + anchor.sampleValue;
}

// The forward search from `position` to the first sample later than `time`
// (or the last sample), and the value on the line through it and the sample
// before it.  Leaves `position` at the earlier sample of the pair when the
// pair lies around the time, at the last sample when the time lies after it.
// The search never runs past the last sample, whatever `position` held.
HeldReal6 findSamplePair(SampleFileState& file, HeldReal6 time) {
  int k = std::min<int>(file.position, file.sampleCount) - 1;
  CachedSample later;
  do {
    ++k;
    later = sample(file, k);
  } while (!(later.sampleTime > time) && k < file.sampleCount);
  const CachedSample earlier = sample(file, k - 1);
  const HeldReal6 value = onLine(file, k, k - 1, time);
  if (later.sampleTime >= time) {
    file.lastTime = earlier.sampleTime;
    file.position = static_cast<std::int16_t>(k - 1);
  } else {
    file.lastTime = later.sampleTime;
    file.position = static_cast<std::int16_t>(k);
  }
  return value;
}

}  // namespace

// The first lookup of a fresh state (position 1) and any lookup for a time
// before lastTime start from sample 1; one before the first sample lies on
// the line through the first two.
HeldReal6 sampleAt(SampleFileState& file, HeldReal6 time) {
  assert(file.sampleCount >= 1 && "a lookup needs at least one sample");
  if (file.sampleCount < 1) return 0.0L;
  if (file.sampleCount == 1) return sample(file, 1).sampleValue;
  if (time < file.lastTime) file.position = 1;  // an earlier time: search again from the start
  if (file.position == 1) {
    const CachedSample first = sample(file, 1);
    if (time < first.sampleTime) {  // before the first sample
      file.lastTime = first.sampleTime;
      return onLine(file, 1, 2, time);
    }
  }
  return findSamplePair(file, time);
}

}  // namespace photred
