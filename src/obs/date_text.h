// The date text of the report header: " 5-JAN-1999", "24-DEC-2005".
#pragma once

#include <string>

#include "obs/obs_record.h"

namespace photred {

// Day right-aligned in 2, "-", month abbreviation ("???" for a month outside
// 1..12), "-", year (1900 + yearOffset); cut to 11 characters.
std::string formatDate(const ObsDate& date);

}  // namespace photred
