// The report file's format, in one place for the program that writes it and
// the programs that read it: a section per reduced filter, opened by an empty
// line and two header lines, then one data line per reduced integration
// (count in 5, hours in 9 with 5 decimals, value in 11 with 5 decimals), every
// line ending in CR LF.
#pragma once

#include <string_view>

namespace photred {

inline constexpr std::string_view kReportLineEnd = "\r\n";
inline constexpr std::string_view kDateLabel = "DATE: ";
inline constexpr std::string_view kTimeStoredLabel = "    TIME STORED: ";
inline constexpr std::string_view kSolarZoneLabel = "SOLAR,  ZONE ";
inline constexpr std::string_view kSiderealLabel = "SIDEREAL";
inline constexpr std::string_view kMainStarLabel = "MAIN Star No.";
inline constexpr std::string_view kComparisonStarLabel = "    COMPARISON Star No.";
inline constexpr std::string_view kFilterLabel = "    FILTER ";
inline constexpr int kCountWidth = 5;
inline constexpr int kHoursWidth = 9;
inline constexpr int kValueWidth = 11;
inline constexpr int kDecimals = 5;
// Stands in the value field of an integration that cannot be reduced (a
// comparison value of 0 at its time, or a ratio beyond the Real6 range).
inline constexpr std::string_view kUndefinedValue = "UNDEFINED";

}  // namespace photred
