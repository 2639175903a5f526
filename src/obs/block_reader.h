// The open observation file: its preparation for a run (opened, its records
// counted and its trailing empty records dropped, once, and the verdict
// whether the passes can use it), and record-by-number access to it through
// one 8 KB block buffer of 512 records.  A block is read only when a record
// of another block is asked for, so a pass that walks the file upward reads
// each block once.  The file is read in 128-byte units of 8 records; a final
// part shorter than a unit is never counted.  photred, obsdump, the fuzz
// targets and the tests all prepare a night through openNight, so that each
// of them reads exactly the records photred reduces.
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

// openObservationFile: opens an observation file and notes its size.
//
// Given:
//   name  the file's name, used as given
//
// Returned:
//   obs   open for reading; units = its whole 128-byte units; recordCount 0
//         and no block loaded
//
// Throws:
//   FileError "open" (a missing file: 2; a directory: 21; any other file
//   that is not a regular one: 19) or "size".
void openObservationFile(ObservationFile& obs, std::string_view name);

// wholeUnitRecords: the records in an open file's whole units (8 a unit).
inline int wholeUnitRecords(const ObservationFile& obs) { return static_cast<int>(obs.units * kRecordsPerUnit); }

// countRecords: counts the records of an open file.
//
// Given:
//   obs  open, with units <= kMaxUnits (more would not fit recordCount)
//
// Returned:
//   obs  recordCount = wholeUnitRecords(obs); no block loaded
void countRecords(ObservationFile& obs);

// trimRecordCount: drops the trailing records whose three duration bytes
// are all zero.
//
// Given:
//   obs  counted (countRecords)
//
// Returned:
//   obs  recordCount lowered to the last record with a duration (0 when
//        there is none); the block of the last record looked at loaded
//
// Throws:
//   FileError "read".
void trimRecordCount(ObservationFile& obs);

// Why a night cannot be reduced.
enum class NightRefusal : std::uint8_t {
  None,             // it can
  SampleFileName,   // its name is that of a sample file, which every filter pass rewrites
  TooLarge,         // more than kMaxUnits units: the record count would not fit its 16 bits
  ShorterThanUnit,  // not one whole 128-byte unit
  NoIntegration,    // no record with a nonzero duration
};

// refusalText: the words of a refusal.
//
// Given:
//   reason  why the night cannot be reduced
//
// Returned:
//   the words that follow the file's name ("NIGHT.obs is too large: ..."),
//   without a line end; empty for NightRefusal::None.
std::string_view refusalText(NightRefusal reason);

// openNight: opens and prepares a night, the one way every program does.
//
// Given:
//   name             the observation file's name
//   namesSampleFile  true when `name` names one of the sample files (the
//                    caller asks entry/file_names.h; false where nothing is
//                    written, as in obsdump)
//
// Returned:
//   obs              open, with units (whole 128-byte units) and recordCount
//                    (the records the passes read: up to the last with a
//                    duration); the block that the trimming read stays loaded
//   (value)          NightRefusal::None, or the first reason, in the order
//                    of the enumeration, why the night cannot be reduced
//
// Throws:
//   FileError "open", "size" or "read".
//
// Notes:
//   1) The records are counted and trimmed here once; nothing after this
//      counts or trims them again.
//   2) The file stays open after a refusal too.  Its records are counted
//      only when it is not too large, and trimmed only when it holds a whole
//      unit.
NightRefusal openNight(ObservationFile& obs, std::string_view name, bool namesSampleFile);

// takeFirstRecord: makes record 1 the day-wrap reference.
//
// Given:
//   obs       a night that openNight found usable (recordCount >= 1)
//   decoding  the clock correction already set (setTimeCorrection)
//
// Returned:
//   decoding  dayWrapReference = record 1's time (s), decoded with the
//             reference -1
//   (value)   record 1 decoded so: the night's date, zone and time kind
//
// Throws:
//   FileError "read".
Integration takeFirstRecord(ObservationFile& obs, DecodingContext& decoding);

// readRecord: makes record n available in the block buffer.
//
// Given:
//   obs  prepared, recordCount >= 1
//   n    a record number, clamped to 1..recordCount
//
// Returned:
//   obs      the block that holds record n loaded, unless it already was
//   (value)  the slot (1..512) of blockBuffer that holds record n
//
// Throws:
//   FileError "read".
int readRecord(ObservationFile& obs, int n);

// recordInSlot: the record in a slot that readRecord returned.
inline const ObsRecord& recordInSlot(const ObservationFile& obs, int slot) { return obs.blockBuffer[slot - 1]; }

// fetchRecord: readRecord and recordInSlot in one; record n (clamped), valid
// until another block is loaded.
inline const ObsRecord& fetchRecord(ObservationFile& obs, int n) { return recordInSlot(obs, readRecord(obs, n)); }

}  // namespace photred
