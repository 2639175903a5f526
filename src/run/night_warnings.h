// The warnings right after the input's echo row: records with fields out of
// range (the file may not be an observation file) and bytes after the last
// whole 128-byte unit (the night may have been cut short).  The run goes on
// after them exactly as without them.
#pragma once

#include "obs/block_reader.h"

namespace photred {

// Given the night opened and counted (trailing empty records dropped), and
// accepted for reduction.  Writes one warning row for each kind of oddity
// that the night shows, none for a sound night.
void showNightWarnings(ObservationFile& obs);

}  // namespace photred
