// Small hand-made fixtures of the export's tests: report sections in the
// report's own format (CR LF line ends, right-aligned fields) and nights'
// descriptions, so that each test states the lines and the site it needs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace photred::test {

struct FixtureLine {
  double hours = 0;
  std::optional<double> ratio;  // none: UNDEFINED
};

// One section, as photred writes it: an empty line, the two header lines and
// the data lines numbered from 1.
// `timeKind`: "SOLAR,  ZONE UT+1", "SIDEREAL", ...
inline std::string reportSection(std::string_view date, std::string_view timeKind, int mainStar, int comparisonStar,
                                 std::string_view filter, const std::vector<FixtureLine>& lines) {
  char text[160];
  std::string s = "\r\n";
  std::snprintf(text, sizeof text, "DATE: %.*s    TIME STORED: %.*s\r\n", static_cast<int>(date.size()), date.data(),
                static_cast<int>(timeKind.size()), timeKind.data());
  s += text;
  std::snprintf(text, sizeof text, "MAIN Star No.%4d    COMPARISON Star No.%4d    FILTER %2.*s\r\n", mainStar,
                comparisonStar, static_cast<int>(filter.size()), filter.data());
  s += text;
  long count = 0;
  for (const FixtureLine& line : lines) {
    if (line.ratio) {
      std::snprintf(text, sizeof text, "%5ld%9.5f%11.5f\r\n", ++count, line.hours, *line.ratio);
    } else {
      std::snprintf(text, sizeof text, "%5ld%9.5f%11s\r\n", ++count, line.hours, "UNDEFINED");
    }
    s += text;
  }
  return s;
}

// A night's description with stars 12 and 15 and whatever `more` adds at
// the end of [site] (lines such as "utc_offset = 1\n").
inline std::string descriptionText(double latitude, double longitude, double height, const std::string& more = "",
                                   const std::string& mainStar = "ra = \"09:28:40.5\"\ndec = \"+40:12:30\"\n",
                                   const std::string& comparisonStar = "ra = \"09:33:12.8\"\ndec = \"+41:02:15\"\n") {
  char site[200];
  std::snprintf(site, sizeof site, "[site]\nname = \"Test site\"\nlatitude = %.10g\nlongitude = %.10g\nheight = %.10g\n",
                latitude, longitude, height);
  return std::string(site) + more + "\n[observer]\ncode = \"TST01\"\n\n[stars.12]\nname = \"TEST-12\"\n" + mainStar +
         "\n[stars.15]\nname = \"TEST-15\"\n" + comparisonStar;
}

}  // namespace photred::test
