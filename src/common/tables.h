// The fixed tables that the whole program shares: filter names, time-zone
// labels and month abbreviations.
#pragma once

#include <string_view>

namespace photred {

// The 16 filter names, index 0 meaning no filter; each at most 2 characters.
inline constexpr std::string_view FilterNames[16] = {"-", "U", "B", "V", "R", "I", "6", "7",
                                                     "8", "9", "Hn", "Hw", "u", "v", "b", "y"};
inline constexpr int kFilterCount = 16;

// Time-zone labels, indexed by the zone of an integration (0..3).
inline constexpr std::string_view ZoneLabels[4] = {"UT", "UT+1", "UT+2", "UT+3"};

// Month abbreviations, three letters per month: month m (1..12) starts at 3 (m - 1).
inline constexpr std::string_view MonthNames = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

}  // namespace photred
