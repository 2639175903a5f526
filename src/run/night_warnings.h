// The warnings right after the input's echo row: records with fields out of
// range (the file may not be an observation file) and bytes after the last
// whole 128-byte unit (the night may have been cut short).  The run goes on
// after them exactly as without them.
#pragma once

#include "obs/block_reader.h"

namespace photred {

// showNightWarnings: one warning row for each kind of oddity the night shows
// (records with fields out of range, bytes after the last whole unit), none
// for a sound night.
//
// Given:
//   obs  the night opened, counted and accepted for reduction (trailing
//        empty records dropped)
//
// Throws:
//   FileError as countOddities.
void showNightWarnings(ObservationFile& obs);

}  // namespace photred
