// redexport: a photred report with publishable times - JD (UTC), HJD (UTC)
// and BJD (TDB) for every line, the magnitude difference and its error, both
// stars' airmasses - as ECSV for astropy, CSV, or the AAVSO Extended File
// Format.  This file is only the command line and the delivery of the
// result; the work is in photred_astro and export_table / export_formats.
// Nothing is written under the output's name before the whole result is
// ready: it goes to a temporary file beside it, renamed when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "astro/night_description.h"
#include "export_formats.h"
#include "export_table.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "report/report_reader.h"
#include "run/input.h"
#include "run/run_driver.h"
#include "tool_support.h"

namespace photred::redexport {
namespace {

constexpr const char* kName = "redexport";

std::string software() { return "redexport " + std::string(kProgramVersion) + " (photred)"; }

struct Options {
  std::string format = "ecsv";
  std::string config;  // empty: photred.toml beside the report, else in the working folder
  std::string output;  // empty or "-": standard output
  std::string report;
};

void fail(const std::string& message) { std::fprintf(stderr, "%s: %s\n", kName, message.c_str()); }

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `text` to a temporary file beside `name`, then renames it to
// `name`: a failure at any step leaves nothing new under `name`.  False with
// errno set on failure.
bool writeFileWhole(const std::string& name, const std::string& text) {
  std::string temporary = name + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temporary.c_str(), name.c_str()) == 0) return true;
  if (ok) saved = errno;
  ::unlink(temporary.c_str());
  errno = saved;
  return false;
}

bool deliver(const std::string& output, const std::string& text) {
  if (output.empty() || output == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    fail(std::string("writing to standard output failed: ") + std::strerror(errno));
    return false;
  }
  if (writeFileWhole(output, text)) return true;
  fail("cannot write " + output + ": " + std::strerror(errno) + "; nothing was written under that name");
  return false;
}

// True when `output` names the file `input` already is (whatever the spelling).
bool sameFile(const std::string& input, const std::string& output) {
  FileIdentity a, b;
  return fileSystem().identify(input, a) >= 0 && fileSystem().identify(output, b) >= 0 && a.device == b.device &&
         a.inode == b.inode;
}

int exportReport(const Options& o) {
  std::string reportName = makeFileName(o.report, "red");
  if (!o.output.empty() && o.output != "-" && sameFile(reportName, o.output)) {
    fail("-o " + o.output + " names the report itself; it is left as it is");
    return 2;
  }
  try {
    Report report = readReportFile(reportName);
    std::string configName = o.config.empty() ? astro::defaultDescriptionFor(reportName) : o.config;
    if (configName.empty()) {
      fail("no night's description: there is no photred.toml beside " + reportName +
           " nor in the working folder; name one with --config");
      return 1;
    }
    astro::NightDescription night = astro::readNightDescription(configName);
    astro::Warnings warnings;
    ExportTable table = buildExport(report, night, reportName, warnings);
    std::ostringstream text;
    AavsoSummary aavso;
    if (o.format == "aavso") {
      aavso = writeAavso(text, table, software(), warnings);
    } else if (o.format == "csv") {
      writeCsv(text, table);
    } else {
      writeEcsv(text, table, software());
    }
    for (const std::string& message : warnings.messages) fail("warning: " + message);
    if (o.format == "aavso" && aavso.refusedSections > 0 &&
        aavso.refusedSections == static_cast<int>(table.sections.size())) {
      fail("no section of " + reportName + " has a filter the AAVSO has a code for; nothing is written");
      return 1;
    }
    return deliver(o.output, text.str()) ? 0 : 1;
  } catch (const ReportFormatError& e) {
    fail(reportName + " is not a photred report: line " + std::to_string(e.line) + ": " + e.reason);
  } catch (const astro::ConfigError& e) {
    fail(describe(e));
  } catch (const astro::TimeError& e) {
    fail(reportName + ": line " + std::to_string(e.line) + ": " + e.reason);
  }
  return 1;
}

int run(int argc, char** argv) {
  CLI::App app{"Writes the photred report REPORT with publishable times: JD (UTC), HJD (UTC) and BJD (TDB) of every "
               "line, the magnitude difference and its error, both stars' airmasses.  The night's description is "
               "photred.toml beside the report (else in the working folder) unless --config names another.",
               kName};
  Options o;
  app.add_option("--format", o.format, "ecsv (astropy's Enhanced CSV, the default), aavso (AAVSO Extended), csv")
      ->check(CLI::IsMember({"ecsv", "aavso", "csv"}));
  app.add_option("--config", o.config, "the night's description (TOML)");
  app.add_option("-o,--output", o.output, "the output file; - or none: standard output");
  app.add_option("REPORT", o.report, "the report (.red is added to a name without a point)")->required();
  app.set_version_flag("--version", software());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", kName, e.what());
    return 2;
  }
  ToolConsole errors;  // carries the checked file layer's fatal error report
  ConsoleScope scope(errors);
  try {
    return exportReport(o);
  } catch (const RunEnded& ended) {
    return ended.status;
  }
}

}  // namespace
}  // namespace photred::redexport

int main(int argc, char** argv) { return photred::redexport::run(argc, argv); }
