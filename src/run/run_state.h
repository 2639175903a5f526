// Everything that lives for the whole run: the file names, the open files,
// the settings, the decoding context, the facts of the night and the three
// sample files.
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
  // Numbered as everywhere: kSkyA, kSkyB, kComparison.
  SampleFile samples[3] = {SampleFile(SampleFileNames[kSkyA]), SampleFile(SampleFileNames[kSkyB]),
                           SampleFile(SampleFileNames[kComparison])};
  File workFolder;  // open while this run holds the lock of the working folder
};

// abandonRun: lets go of every file the run still holds without any check, as the end of
// the process would (nothing flushed, nothing erased): for a harness that
// runs photred many times in one process.
inline void abandonRun(RunState& run) {
  abandonFile(run.obs.file);
  abandonFile(run.report.file);
  for (SampleFile& sample : run.samples) abandonSampleFile(sample);
}

}  // namespace photred
