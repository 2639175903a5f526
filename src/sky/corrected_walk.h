// The walk by which every pass takes its integrations: the next integration
// of a selection, its rate already corrected for the channel's dead time.
// The integrations that follow in the same block are decoded and corrected
// together with it, so that their corrections overlap; each is handed out in
// turn, and a correction that did not converge goes to the pass's
// DeadTimeFailures when its integration is handed out, as if each were
// corrected on its own: the bell the run layer rings for it sounds between
// the same writes as then.
#pragma once

#include <cstdint>

#include "obs/scan.h"
#include "sky/dead_time.h"

namespace photred {

struct CorrectedWalk {
  NightScan& scan;
  Selection selection;
  Real6 deadTime;  // seconds, of the selection's channel
  DeadTimeFailures& deadTimeFailures;
  int recordNumber = 0;  // the last record taken into the batch (0 before the first)
  Integration batch[kMaxCorrectedTogether]{};
  bool converged[kMaxCorrectedTogether]{};
  int batchCount = 0;
  int handedOut = 0;  // of the batch
};

// nextCorrected: moves the walk on to the next integration of its selection.
//
// Given:
//   walk  its night, selection, dead time (s) and failures; recordNumber 0
//         and an empty batch before its first call
//
// Returned:
//   out      the integration, its rate (counts per second) corrected for the
//            walk's dead time, or as observed where the correction did not
//            converge (then noted in walk.deadTimeFailures by this call)
//   (value)  false at the end of the night, with `out` unchanged
//
// Throws:
//   FileError "read".
bool nextCorrected(CorrectedWalk& walk, Integration& out);

}  // namespace photred
