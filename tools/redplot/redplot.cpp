// redplot: the light curve of a photred report, as an SVG picture or as CSV
// for spreadsheets and astropy.  The report is read by photred's own report
// reader, which refuses anything photred does not write; nothing is written
// until the whole report has been read.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/tables.h"
#include "platform/files.h"
#include "plot_svg.h"
#include "report/report_reader.h"
#include "run/input.h"
#include "tool_support.h"

namespace photred {
namespace {

constexpr const char* kUsage =
    "Usage: redplot NIGHT[.red] [-o NIGHT.svg]\n"
    "       redplot --csv NIGHT[.red] [-o NIGHT.csv]\n"
    "       redplot --help\n"
    "\n"
    "Draws the light curve of the photred report NIGHT: one panel per section\n"
    "(filter), the reduced value (main star / comparison star) against the time\n"
    "in hours, as a self-contained SVG picture.  With --csv the report's lines\n"
    "are written as CSV instead: filter, main star, comparison star, line number,\n"
    "hours, ratio and delta magnitude -2.5 log10(ratio) (empty where the ratio is\n"
    "not positive or UNDEFINED).  Without -o the result goes to standard output.\n"
    "\n"
    "A name without a point gets the extension .red.  Exit status: 0, 1 for a\n"
    "file that is not a photred report, 2 for bad usage, or the system's error\n"
    "number after a failed file operation (\"Runtime error 2 at open NIGHT.red.\").\n";

struct Options {
  bool csv = false;
  std::string input;
  std::string output;  // empty: standard output
};

Options parseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--csv") {
      o.csv = true;
    } else if (arg == "-o") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') throw UsageError{"-o needs a file name"};
      if (!o.output.empty()) throw UsageError{"only one -o"};
      o.output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + std::string(arg)};
    } else if (!o.input.empty()) {
      throw UsageError{"only one report at a time"};
    } else {
      o.input = makeFileName(arg, "red");
    }
  }
  if (o.input.empty()) throw UsageError{"no report named"};
  return o;
}

// -2.5 log10(ratio) with 5 decimals; empty where the ratio is not positive.
std::string deltaMagnitude(const ReportDataLine& line) {
  if (!line.defined || !(line.value > 0)) return "";
  char text[48];
  std::snprintf(text, sizeof text, "%.5Lf", -2.5L * std::log10(line.value));
  if (std::string_view(text) == "-0.00000") return "0.00000";
  return text;
}

std::string csvOf(const Report& report) {
  std::string csv = "filter,main_star,comparison_star,line,hours,ratio,delta_mag\n";
  for (const auto& section : report.sections) {
    const ReportHeader& h = section.header;
    std::string lead = std::string(FilterNames[h.filter]) + "," + std::to_string(h.mainStar) + "," +
                       std::to_string(h.comparisonStar) + ",";
    for (const auto& line : section.lines) {
      csv += lead + std::to_string(line.count) + "," + line.hoursText + "," + (line.defined ? line.valueText : "") +
             "," + deltaMagnitude(line) + "\n";
    }
  }
  return csv;
}

// True when `output` names the file `input` already is (whatever the spelling).
bool sameFile(const std::string& input, const std::string& output) {
  FileIdentity a, b;
  return fileSystem().identify(input, a) >= 0 && fileSystem().identify(output, b) >= 0 && a.device == b.device &&
         a.inode == b.inode;
}

// Writes `text` to the file `name` through the checked layer, or to standard
// output for an empty name; false when standard output failed.
bool deliver(const std::string& name, const std::string& text) {
  if (name.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0;
  }
  static OutputFile out;  // 8 KB buffer: kept off the stack
  createOutput(out, name);
  appendText(out, text);
  closeOutput(out);
  return true;
}

int plot(int argc, char** argv) {
  Options o = parseArguments(argc, argv);
  if (!o.output.empty() && sameFile(o.input, o.output)) {
    std::fprintf(stderr, "redplot: -o %s names the report itself; it is left as it is\n", o.output.c_str());
    return 2;
  }
  try {
    Report report = readReportFile(o.input);
    std::string text = o.csv ? csvOf(report) : plotReport(report, o.input);
    if (!deliver(o.output, text)) {
      std::fprintf(stderr, "redplot: writing to standard output failed: %s\n", std::strerror(errno));
      return 1;
    }
  } catch (const ReportFormatError& e) {
    std::fprintf(stderr, "redplot: %s is not a photred report: line %ld: %s\n", o.input.c_str(), e.line,
                 e.reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace photred

int main(int argc, char** argv) { return photred::toolMain(argc, argv, "redplot", photred::kUsage, photred::plot); }
