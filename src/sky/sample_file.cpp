// Creating, writing and reopening the sample files.
#include "sky/sample_file.h"

namespace photred {

void createSampleFile(SampleFileState& state, OutputFile& out, std::string_view name) {
  closeFile(state.file);
  createOutput(out, name);
}

void appendSample(OutputFile& out, const SampleRecord& sample) {
  append(out, sample.sampleTime.bytes().data(), 6);
  append(out, sample.sampleValue.bytes().data(), 6);
}

void openSampleFile(SampleFileState& state, std::string_view name) {
  openForReading(state.file, name);
  long records = fileSize(state.file) / static_cast<long>(sizeof(SampleRecord));
  state.sampleCount = static_cast<std::int16_t>(records);
  state.cacheFirst = static_cast<std::int16_t>(state.sampleCount + 1);
  state.position = 1;
  state.lastTime = 200000.0L;
  state.slopeAnchor = 0;
  state.slopeOther = 0;
}

}  // namespace photred
