// The corrected walk: a batch of integrations from one block at a time.
#include "sky/corrected_walk.h"

namespace photred {
namespace {

// Takes the next integrations of the block, at most kMaxCorrectedTogether,
// and corrects their rates together.  False at the end of the night.
bool refill(CorrectedWalk& walk) {
  walk.handedOut = 0;
  walk.batchCount =
      nextSelectedInBlock(walk.scan, walk.selection, walk.recordNumber, walk.batch, kMaxCorrectedTogether);
  HeldReal6 rates[kMaxCorrectedTogether];
  for (int i = 0; i < walk.batchCount; ++i) rates[i] = walk.batch[i].rate;
  correctDeadTimes(walk.deadTime, rates, walk.batchCount, walk.converged);
  for (int i = 0; i < walk.batchCount; ++i) walk.batch[i].rate = rates[i];
  return walk.batchCount > 0;
}

}  // namespace

bool nextCorrected(CorrectedWalk& walk, Integration& out) {
  if (walk.handedOut == walk.batchCount && !refill(walk)) return false;
  const int i = walk.handedOut++;
  out = walk.batch[i];
  if (!walk.converged[i]) noteDeadTimeFailure(walk.deadTimeFailures);
  return true;
}

}  // namespace photred
