// One filter pass, the work of one turn of the filter loop: the sky of
// channel A and of channel B averaged into SKYA.TMP and SKYB.TMP, the
// comparison star smoothed into COMP.TMP, the program star reduced into the
// report.  Each sample file is reopened and given a fresh lookup state as
// soon as it has been written; the pass stops with a message when a sky file
// or COMP.TMP is empty, and ends with the count of dead-time corrections
// that did not converge.  All of it shows on one status row of the console.
#include "run/filter_pass.h"

#include <string>

#include "common/tables.h"
#include "comp/comparison_pass.h"
#include "platform/console.h"
#include "report/reduction_pass.h"
#include "sky/sky_pass.h"

namespace photred {
namespace {

// Writes a status text and shows it at once: a pass can take a while.
void showStatus(std::string_view text) {
  console().write(text);
  console().flush();
}

// The message of a pass that stops before the reduction: `what` and the
// filter's name on a row of their own below the status row.
void showMissing(std::string_view what, std::uint8_t filter) {
  std::string text = "\r\n\n";
  text.append(what).append(FilterNames[filter]).append("\r\n");
  showStatus(text);
}

// Both sky files, each written, marked as created and reopened with a fresh
// lookup state.
void averageBothSkies(RunState& run, NightScan& scan) {
  for (std::uint8_t channel = 0; channel < 2; ++channel) {
    averageSky(scan, channel, run.settings.starOfChannel[channel], run.chosenFilter, run.settings.deadTimes[channel],
               run.samples[channel], run.sampleWriter, run.deadTimeFailures);
    run.sampleFileCreated[channel] = true;
    openSampleFile(run.samples[channel], SampleFileNames[channel]);
  }
}

// COMP.TMP written, marked as created and reopened.
void smoothTheComparison(RunState& run, NightScan& scan) {
  smoothComparison(scan, run.settings.starOfChannel[1], run.chosenFilter, run.settings.smoothingPoints,
                   run.settings.deadTimes[1], run.samples[kSkyB], run.samples[kComparison], run.sampleWriter,
                   run.deadTimeFailures);
  run.sampleFileCreated[kComparison] = true;
  openSampleFile(run.samples[kComparison], SampleFileNames[kComparison]);
}

// Nothing cached, and a last time above every observation time (seconds),
// so that the first lookup searches from sample 1.
void resetLookup(SampleFileState& file) {
  file.cacheFirst = static_cast<std::int16_t>(file.sampleCount + 1);
  file.position = 1;
  file.lastTime = 200000.0L;
}

void showConvergenceFailures(std::int32_t failures) {
  if (failures == 0) return;
  showStatus("\r\n\nThere was NO CONVERGENCE after 50 steps in " + std::to_string(failures) +
             " lines !\r\nin Dead Time Correction Procedure");
}

}  // namespace

void runFilterPass(RunState& run) {
  NightScan scan{run.obs, run.decoding};
  run.deadTimeFailures = 0;
  showStatus("\r\nAveraging SKY Observations ...");
  averageBothSkies(run, scan);
  if (run.samples[kSkyA].sampleCount == 0 || run.samples[kSkyB].sampleCount == 0) {
    showMissing("There is NO SKY INTEGRATION in Filter ", run.chosenFilter);
  } else {
    showStatus("\rAveraging COMPARISON STAR Observations ...");
    smoothTheComparison(run, scan);
    if (run.samples[kComparison].sampleCount == 0) {
      showMissing("There is NO COMPARISON STAR INTEGRATION in Filter ", run.chosenFilter);
    } else {
      console().write("\rReducing the Data ...");
      console().clearToEndOfLine();
      console().flush();
      resetLookup(run.samples[kComparison]);
      reducePass(scan, run.settings, run.chosenFilter, run.night, run.samples[kSkyA], run.samples[kComparison],
                 run.report, run.deadTimeFailures);
    }
  }
  showConvergenceFailures(run.deadTimeFailures);
}

}  // namespace photred
