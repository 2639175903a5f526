// Reading a report back, for the programs beside photred that plot or export
// it.  The reader takes what the reduction pass writes (report_format.h) -
// sections opened by an empty line and two header lines, data lines numbered
// from 1, every line ending in CR LF - and what an editor leaves of it: LF
// line ends, blanks at the end of a line, data lines deleted (gaps in the
// running numbers, which still grow within a section), -0.00000.  Anything
// else is refused with a message that names the line.  An empty file (a run
// that reduced nothing) is a report without sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace photred {

// What the two header lines of a section say.
struct ReportHeader {
  long line = 0;          // line of the file (from 1) that holds "DATE: "
  std::string dateText;   // 11 characters, as written (" 5-JAN-1999")
  bool solarTime = true;  // false: "SIDEREAL"
  std::uint8_t zone = 0;  // index into ZoneLabels; 0 for sidereal time
  std::uint8_t mainStar = 0;
  std::uint8_t comparisonStar = 0;
  std::uint8_t filter = 0;  // index into FilterNames
};

// One data line.  The texts are the fields without their leading blanks,
// exactly as written, so that an export can repeat them unchanged.
struct ReportDataLine {
  long line = 0;   // line of the file (from 1)
  long count = 0;  // the running number of the section, from 1
  std::string hoursText;
  long double hours = 0;  // hours
  bool defined = false;   // false where the value field is "UNDEFINED"
  std::string valueText;  // the ratio as written, or "UNDEFINED"
  long double value = 0;  // ratio of rates, no unit; 0 where not defined
};

struct ReportSection {
  ReportHeader header;
  std::vector<ReportDataLine> lines;  // at least one
};

struct Report {
  std::vector<ReportSection> sections;
};

// Thrown at the first line that is not of the report's format; `line`
// counts from 1 and `reason` reads on after "line N: ".
struct ReportFormatError {
  long line;
  std::string reason;
};

// A report read piece by piece: bytes go in as they come from the file, and
// each complete line is taken as it arrives.  Lines are kept to a short
// bound, so reading needs no more memory than the sections it yields.
struct ReportParser {
  enum class Expect { FileStart, Header1, Header2, FirstData, DataOrSection };
  Expect expect = Expect::FileStart;
  long lineNumber = 0;     // lines completed so far
  std::string pending;     // the line being gathered, without its line end
  bool pendingCr = false;  // the last byte taken was a CR, which only a line end's LF may follow
  Report* report = nullptr;
};

// The longest line the reader takes (the longest line photred can write is
// far shorter); a longer one is refused.
inline constexpr std::size_t kLongestReportLine = 256;

// Starts reading into `report`, which is emptied.
void startReport(ReportParser& parser, Report& report);
// Takes the next bytes of the file.  Throws ReportFormatError.
void feedReport(ReportParser& parser, std::string_view bytes);
// The file has ended: checks that it ended where a report may end.  Throws
// ReportFormatError.
void endReport(ReportParser& parser);

// The whole text of a report at once.  Throws ReportFormatError.
Report parseReport(std::string_view text);

// Reads the report file `name` through the checked file layer (a missing
// file ends the run with the fatal input/output error report).  Throws
// ReportFormatError.
Report readReportFile(std::string_view name);

// Takes one data line's text (without its line end) into `out`; false when
// it is not a data line of the report's format, with `reason` saying why.
// The running number is not checked against the section here.
bool parseDataLine(std::string_view text, ReportDataLine& out, std::string& reason);

}  // namespace photred
