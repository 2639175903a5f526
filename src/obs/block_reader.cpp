// The block reader and the preparation of the night: one count and one
// trimming per run, and the verdict.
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
  obs.recordCount = static_cast<std::int16_t>(wholeUnitRecords(obs));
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

std::string_view refusalText(NightRefusal reason) {
  switch (reason) {
    case NightRefusal::None: return {};
    case NightRefusal::SampleFileName:
      return "has the name of a temporary file (SKYA.TMP, SKYB.TMP, COMP.TMP), which every filter rewrites: give "
             "the night another name.";
    case NightRefusal::TooLarge: return "is too large: at most 4095 units of 128 bytes (32,760 records) can be reduced.";
    case NightRefusal::ShorterThanUnit: return "holds no integration: it is shorter than 128 bytes.";
    case NightRefusal::NoIntegration: return "holds no integration: no record with a nonzero duration.";
  }
  return {};
}

NightRefusal openNight(ObservationFile& obs, std::string_view name, bool namesSampleFile) {
  openObservationFile(obs, name);
  if (namesSampleFile) return NightRefusal::SampleFileName;
  if (obs.units > kMaxUnits) return NightRefusal::TooLarge;
  countRecords(obs);
  if (obs.recordCount == 0) return NightRefusal::ShorterThanUnit;
  trimRecordCount(obs);
  if (obs.recordCount == 0) return NightRefusal::NoIntegration;
  return NightRefusal::None;
}

Integration takeFirstRecord(ObservationFile& obs, DecodingContext& decoding) {
  const Integration first = decodeRecord(fetchRecord(obs, 1), decoding);
  setDayWrapReference(decoding, first.time);
  return first;
}

}  // namespace photred
