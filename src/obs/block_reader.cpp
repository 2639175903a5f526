// The block reader.
#include "obs/block_reader.h"

#include <algorithm>

namespace photred {

void openObservationFile(ObservationFile& obs, std::string_view name) {
  openForReading(obs.file, name);
  obs.units = fileSize(obs.file) / kUnitBytes;
  obs.recordCount = 0;
  obs.currentBlock = -1;
}

void countRecords(ObservationFile& obs) {
  obs.recordCount = static_cast<std::int16_t>(obs.units * kRecordsPerUnit);
  obs.currentBlock = -1;
}

int readRecord(ObservationFile& obs, int n) {
  if (n < 1) n = 1;
  if (n > obs.recordCount) n = obs.recordCount;
  int block = (n - 1) / kRecordsPerBlock;
  if (block != obs.currentBlock) {
    long offset = static_cast<long>(block) * kRecordsPerBlock * static_cast<long>(sizeof(ObsRecord));
    // Only the whole units that exist are asked for, so a block costs one
    // read call.  The rest of the buffer keeps older bytes, which no clamped
    // record number reaches.
    long wanted = std::min<long>(sizeof obs.blockBuffer, obs.units * kUnitBytes - offset);
    readBytesAt(obs.file, offset, obs.blockBuffer, static_cast<std::size_t>(wanted));
    obs.currentBlock = static_cast<std::int16_t>(block);
  }
  return (n - 1) % kRecordsPerBlock + 1;
}

void trimRecordCount(ObservationFile& obs) {
  int n = obs.recordCount;
  while (n >= 1) {
    const ObsRecord& r = fetchRecord(obs, n);
    if (r.durationBcd[0] != 0 || r.durationBcd[1] != 0 || r.durationBcd[2] != 0) break;
    --n;
  }
  obs.recordCount = static_cast<std::int16_t>(n);
}

}  // namespace photred
