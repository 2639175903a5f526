// Everything that lives for the whole run: the file names, the open files,
// the settings, the decoding context, the facts of the night, the sample
// files and which of them this run created.
#pragma once

#include <cstdint>
#include <string>

#include "common/run_settings.h"
#include "obs/block_reader.h"
#include "obs/obs_record.h"
#include "platform/files.h"
#include "sky/sample_file.h"

namespace photred {

struct RunState {
  std::string inputName;
  std::string outputName;
  ObservationFile obs;
  OutputFile report;
  RunSettings settings;
  DecodingContext decoding;
  NightHeader night;
  std::uint8_t chosenFilter = 0;
  SampleFileState samples[3];
  OutputFile sampleWriter;  // writes whichever sample file a pass is producing
  bool sampleFileCreated[3] = {false, false, false};
  std::int32_t deadTimeFailures = 0;  // dead-time corrections of this filter pass that did not converge
};

// Lets go of every file the run still holds, as the end of the process would
// (nothing flushed, nothing erased).
inline void abandonRun(RunState& run) {
  abandonFile(run.obs.file);
  abandonFile(run.report.file);
  abandonFile(run.sampleWriter.file);
  for (auto& sample : run.samples) abandonFile(sample.file);
}

}  // namespace photred
