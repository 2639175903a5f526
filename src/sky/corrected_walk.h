// The walk by which every pass takes its integrations: the next integration
// of a selection, its rate already corrected for the channel's dead time.
// The integrations that follow in the same block are decoded and corrected
// together with it, so that their corrections overlap; each is handed out in
// turn, and the bell of a correction that did not converge sounds when its
// integration is handed out, as if each were corrected on its own.
#pragma once

#include <cstdint>

#include "obs/scan.h"
#include "sky/dead_time.h"

namespace photred {

struct CorrectedWalk {
  NightScan& scan;
  Selection selection;
  Real6 deadTime;  // seconds, of the selection's channel
  std::int32_t& deadTimeFailures;
  int recordNumber = 0;  // the last record taken into the batch (0 before the first)
  Integration batch[kMaxCorrectedTogether]{};
  bool converged[kMaxCorrectedTogether]{};
  int batchCount = 0;
  int handedOut = 0;  // of the batch
};

// Moves on to the next integration of the walk's selection, with its rate
// corrected, in `out`.  False at the end of the night.
bool nextCorrected(CorrectedWalk& walk, Integration& out);

}  // namespace photred
