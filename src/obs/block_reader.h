// The open observation file and record-by-number access to it through one
// 8 KB block buffer of 512 records.  A block is read only when a record of
// another block is asked for, so a pass that walks the file upward reads each
// block once.  The file is read in 128-byte units of 8 records; a final part
// shorter than a unit is never counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "obs/obs_record.h"
#include "platform/files.h"

namespace photred {

inline constexpr int kRecordsPerBlock = 512;
inline constexpr int kUnitBytes = 128;
inline constexpr int kRecordsPerUnit = 8;
// recordCount is 16-bit signed: at most 4095 units of 128 bytes.
inline constexpr long kMaxUnits = 4095;
inline constexpr long kMaxRecords = kMaxUnits * kRecordsPerUnit;  // 32,760

struct ObservationFile {
  File file;
  long units = 0;                // whole 128-byte units in the file
  std::int16_t recordCount = 0;  // records the passes read
  std::int16_t currentBlock = -1;
  ObsRecord blockBuffer[kRecordsPerBlock];  // slot s (from 1) is blockBuffer[s - 1]
};

// Opens the file for reading and notes its size in units.
void openObservationFile(ObservationFile& obs, std::string_view name);
// recordCount := 8 * whole units; no block loaded.  Precondition: units <= 4095.
void countRecords(ObservationFile& obs);
// Drops the trailing records whose three duration bytes are all zero.
void trimRecordCount(ObservationFile& obs);
// The slot (1..512) of blockBuffer that holds record n, clamped to
// 1..recordCount, after loading its block if needed.  Precondition:
// recordCount >= 1.
int readRecord(ObservationFile& obs, int n);
// The record in slot `slot`, as returned by readRecord.
inline const ObsRecord& recordInSlot(const ObservationFile& obs, int slot) { return obs.blockBuffer[slot - 1]; }
// readRecord and recordInSlot in one.
inline const ObsRecord& fetchRecord(ObservationFile& obs, int n) { return recordInSlot(obs, readRecord(obs, n)); }

}  // namespace photred
