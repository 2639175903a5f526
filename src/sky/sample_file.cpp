// The life of a sample file: made anew, written, reopened for reading,
// erased.
#include "sky/sample_file.h"

namespace photred {
namespace {

// Seconds: above the times of any night whose clock correction is less than
// a day (86400 s and the 86400 s of the day wrap), so that the first lookup
// of a fresh state searches from sample 1.
constexpr long double kFreshLastTime = 200000.0L;

}  // namespace

void createSampleFile(SampleFile& file) {
  closeFile(file.lookup.file);
  eraseIfPossible(file.name);
  createOutput(file.writer, file.name);
  file.created = true;
}

void finishSampleFile(SampleFile& file) {
  closeOutput(file.writer);
  openSampleFile(file);
}

void openSampleFile(SampleFile& file) {
  openForReading(file.lookup.file, file.name);
  const long records = fileSize(file.lookup.file) / static_cast<long>(sizeof(SampleRecord));
  file.lookup.sampleCount = static_cast<std::int16_t>(records);
  resetLookup(file);
}

void resetLookup(SampleFile& file) {
  SampleFileState& state = file.lookup;
  state.cacheFirst = static_cast<std::int16_t>(state.sampleCount + 1);
  state.position = 1;
  state.lastTime = kFreshLastTime;
  state.slopeAnchor = 0;
  state.slopeOther = 0;
}

void eraseSampleFile(SampleFile& file) {
  if (!file.created) return;
  closeFile(file.lookup.file);
  eraseFile(file.name);
  file.created = false;
}

void abandonSampleFile(SampleFile& file) {
  abandonFile(file.writer.file);
  abandonFile(file.lookup.file);
}

}  // namespace photred
