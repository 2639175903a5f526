// The upward walk to the next selected integration.
#include "obs/scan.h"

namespace photred {

bool nextSelected(NightScan& scan, const Selection& selection, int& recordNumber, Integration& out) {
  while (recordNumber < scan.obs.recordCount) {
    ++recordNumber;
    const ObsRecord& record = fetchRecord(scan.obs, recordNumber);
    if (!selects(selection, record)) continue;
    out = decodeRecord(record, scan.decoding);
    return true;
  }
  return false;
}

}  // namespace photred
