// The console input routines shared by the run driver and the settings
// dialogue: discarding keys typed ahead, the filter table and the filter
// choice, numbers with re-entry after a bad format, and file names with a
// default extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/real6.h"

namespace photred {

// Discards every key typed and not yet read.
void flushKeys();

// The name used whole and unchanged; `extension` (without its point) is added
// after a point only when the name's last path component holds no point.
std::string makeFileName(std::string_view name, std::string_view extension);

// flushKeys, then one line read at the console, made a file name with
// makeFileName.  At the end of input the run stops (InputEnded).
std::string askFileName(std::string_view extension);

}  // namespace photred
