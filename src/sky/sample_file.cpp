// Creating, writing and reopening the sample files.
#include "sky/sample_file.h"

namespace photred {

// The earlier filter's file is erased, then a new one created, rather than
// cut back to nothing: a written file cut to nothing makes the file system
// push its contents to disk first (which costs milliseconds per file on
// ext4), and a name that now stands for a link replaces the link, not what
// it points to.
void createSampleFile(SampleFileState& state, OutputFile& out, std::string_view name) {
  closeFile(state.file);
  eraseIfPossible(name);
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
