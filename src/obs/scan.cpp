// The upward walk to the next selected integration.
#include "obs/scan.h"

#include <algorithm>

namespace photred {

bool nextSelected(NightScan& scan, const Selection& selection, int& recordNumber, Integration& out) {
  const int last = scan.obs.recordCount;
  while (recordNumber < last) {
    // Load the block of the next record, then test the rest of that block in
    // place: one block lookup per block, not per record.
    const int first = recordNumber + 1;
    const int firstSlot = readRecord(scan.obs, first);
    const int blockLast = std::min(last, first + (kRecordsPerBlock - firstSlot));
    const ObsRecord* record = &recordInSlot(scan.obs, firstSlot);
    for (int n = first; n <= blockLast; ++n, ++record) {
      if (!selects(selection, *record)) continue;
      recordNumber = n;
      out = decodeRecord(*record, scan.decoding);
      return true;
    }
    recordNumber = blockLast;
  }
  return false;
}

}  // namespace photred
