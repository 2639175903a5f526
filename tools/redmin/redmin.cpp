// redmin: times of minimum of eclipses by the Kwee-van Woerden method, from a
// photred report or a plain light curve.  This file is only the command line:
// the options (CLI11), the checks of their values, the writing of the outputs
// (each to a temporary file beside its name, renamed over it when whole) and
// the exit status.  Everything else is in redmin_job.h and the library
// beneath it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "astro/night_description.h"
#include "common/tables.h"
#include "minimum_output.h"
#include "minimum_svg.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "redmin_job.h"
#include "run/input.h"
#include "tool_support.h"

namespace photred::minimum {
namespace {

constexpr const char* kDescription =
    "Times the minima of eclipses by the Kwee-van Woerden method, with the\n"
    "reflections and reliable errors of Deeg (2021): in each section of a photred\n"
    "report (times BJD_TDB from the night's description, or the report's hours\n"
    "without one), or in a light curve of two columns (--table: time in days and\n"
    "flux, or magnitude with --mag). Exit status: 0 when every light curve was\n"
    "timed, 1 when one was not or an input was refused, 2 for bad usage.";

struct CommandLine {
  std::string report;
  std::string table;
  bool magnitudes = false;
  std::string config;
  std::string filter;
  std::vector<double> window;
  int nfold = kDefaultReflections;
  double rms = 0;
  std::vector<double> ephemeris;
  std::string format = "text";
  std::string svg;
  std::string output = "-";
};

struct Usage {
  std::string message;
};

// Only finite plain decimal numbers (the dialogue's syntax: no inf, nan or hex).
const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
      std::optional<long double> value = parseDecimalReal(text);
      return value && std::isfinite(static_cast<double>(*value)) ? "" : "not a finite decimal number: " + text;
    },
    "NUMBER");

void addOptions(CLI::App& app, CommandLine& c) {
  app.set_version_flag("--version", std::string("redmin ") + REDMIN_VERSION);
  app.add_option("REPORT", c.report, "the photred report (.red added to a name without a point)");
  CLI::Option* table = app.add_option("--table", c.table, "a light curve: time in days and flux per line");
  app.add_flag("--mag", c.magnitudes, "the table's second column is a magnitude")->needs(table);
  app.add_option("--config", c.config, "the night's description (default: photred.toml beside the report, "
                                       "else in the working folder)")
      ->excludes(table);
  app.add_option("--filter", c.filter, "time only the sections of this filter (B, V, Hn, ...)")->excludes(table);
  app.add_option("--window", c.window, "time exactly the points from FROM to TO (the input's times)")
      ->expected(2)
      ->allow_extra_args(false)
      ->type_name("FROM TO")
      ->check(kFiniteNumber);
  app.add_option("--nfold", c.nfold, "reflection points: odd, at least 3")->capture_default_str();
  app.add_option("--rms", c.rms, "the flux error of one point")->check(kFiniteNumber);
  app.add_option("--ephemeris", c.ephemeris, "a primary minimum (BJD_TDB) and the period (days), for O-C")
      ->expected(2)
      ->allow_extra_args(false)
      ->type_name("T0 P")
      ->check(kFiniteNumber);
  app.add_option("--format", c.format, "text or ecsv")->check(CLI::IsMember({"text", "ecsv"}))->capture_default_str();
  app.add_option("--svg", c.svg, "also draw the fits into this SVG file");
  app.add_option("-o", c.output, "the output file; - for standard output")->capture_default_str();
}

JobOptions jobOf(const CommandLine& c, CLI::App& app) {
  if (c.report.empty() == c.table.empty()) throw Usage{c.table.empty() ? "give a report or --table FILE" : "give a report or --table FILE, not both"};
  if (c.nfold < 3 || c.nfold % 2 == 0) throw Usage{"--nfold: the number of reflections must be odd and at least 3"};
  JobOptions job;
  job.report = c.report.empty() ? "" : makeFileName(c.report, "red");
  job.table = c.table;
  job.magnitudes = c.magnitudes;
  job.config = c.config;
  job.filter = c.filter;
  if (!c.filter.empty() && std::find(std::begin(FilterNames), std::end(FilterNames), c.filter) == std::end(FilterNames)) {
    throw Usage{"--filter: no filter is named " + c.filter};
  }
  job.request.nfold = c.nfold;
  if (app.count("--window") > 0) {
    if (!(c.window[0] < c.window[1])) throw Usage{"--window: FROM must lie before TO"};
    job.request.windowGiven = true;
    job.request.from = c.window[0];
    job.request.to = c.window[1];
  }
  if (app.count("--rms") > 0) {
    if (!(c.rms > 0)) throw Usage{"--rms: the flux error must be above 0"};
    job.request.rmsGiven = true;
    job.request.rms = c.rms;
  }
  if (app.count("--ephemeris") > 0) {
    if (!(c.ephemeris[1] > 0)) throw Usage{"--ephemeris: the period must be above 0"};
    job.ephemeris = Ephemeris{c.ephemeris[0], c.ephemeris[1]};
  }
  job.version = REDMIN_VERSION;
  return job;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  FileIdentity x, y;
  return fileSystem().identify(a, x) >= 0 && fileSystem().identify(b, y) >= 0 && x.device == y.device && x.inode == y.inode;
}

void checkOutputs(const CommandLine& c, const JobOptions& job) {
  const std::string input = job.table.empty() ? job.report : job.table;
  const std::pair<const char*, const std::string*> outputs[] = {{"-o", &c.output}, {"--svg", &c.svg}};
  for (const auto& [option, name] : outputs) {
    if (name->empty() || *name == "-") continue;
    if (sameFile(*name, input)) throw Usage{std::string(option) + " " + *name + " names the input; it is left as it is"};
    const std::string description =
        job.config.empty() && !job.report.empty() ? astro::defaultDescriptionFor(job.report) : job.config;
    if (!description.empty() && sameFile(*name, description)) {
      throw Usage{std::string(option) + " " + *name + " names the night's description; it is left as it is"};
    }
  }
  if (!c.svg.empty() && c.output != "-" && sameFile(c.svg, c.output)) throw Usage{"-o and --svg name the same file"};
}

// Writes `text` whole to a temporary file beside `name` and renames it over
// `name`; false with `error` set (nothing left behind) on any failure.
bool writeWhole(const std::string& name, const std::string& text, std::string& error) {
  std::string temporary = name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    done += ok ? static_cast<std::size_t>(wrote) : 0;
  }
  if (!ok) error = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(temporary.c_str(), name.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool deliver(const std::string& name, const std::string& text) {
  std::string error;
  if (name == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    error = std::strerror(errno);
  } else if (writeWhole(name, text, error)) {
    return true;
  }
  std::fprintf(stderr, "redmin: cannot write %s: %s\n", name == "-" ? "to standard output" : name.c_str(),
               error.c_str());
  return false;
}

int runCommand(const CommandLine& c, CLI::App& app) {
  const JobOptions options = jobOf(c, app);
  checkOutputs(c, options);
  JobResult job;
  try {
    job = runJob(options);
  } catch (const InputError& e) {
    std::fprintf(stderr, "redmin: %s\n", e.message.c_str());
    return 1;
  }
  for (const std::string& w : job.warnings) std::fprintf(stderr, "redmin: warning: %s\n", w.c_str());
  const std::string text = c.format == "ecsv" ? ecsvOf(job.curves, job.context) : textOf(job.curves, job.context);
  const std::string picture = c.svg.empty() ? "" : plotMinima(job.curves, job.context);
  if (!deliver(c.output, text)) return 1;
  if (!c.svg.empty() && !deliver(c.svg, picture)) return 1;
  int status = 0;
  for (const TimedCurve& curve : job.curves) {
    if (curve.timing.timed) continue;
    std::fprintf(stderr, "redmin: star %s, filter %s: no minimum: %s\n", curve.star.c_str(), curve.filter.c_str(),
                 curve.timing.failure.c_str());
    status = 1;
  }
  return status;
}

int usageFailure(const std::string& message) {
  std::fprintf(stderr, "redmin: %s\nRun with --help for more information.\n", message.c_str());
  return 2;
}

}  // namespace
}  // namespace photred::minimum

int main(int argc, char** argv) {
  using namespace photred::minimum;
  CLI::App app{kDescription, "redmin"};
  CommandLine c;
  addOptions(app, c);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    return usageFailure(e.what());
  }
  photred::ToolConsole errors;  // the fatal input/output error report goes to standard error
  photred::ConsoleScope scope(errors);
  try {
    return runCommand(c, app);
  } catch (const Usage& u) {
    return usageFailure(u.message);
  } catch (const photred::RunEnded& ended) {
    return ended.status;
  }
}
