// One run of redmin.  A report's sections are taken in their order, each with
// its times on one scale; a table is one light curve whose times are taken
// as given.
#include "redmin_job.h"

#include "common/tables.h"
#include "report/report_reader.h"
#include "report_curves.h"

namespace photred::minimum {
namespace {

constexpr const char* kNoDescription = "no description of the night (photred.toml) found: the report's own hours";

// The window in days, from the input's own unit.
TimingRequest inDays(TimingRequest request, const TimeScale& scale) {
  if (scale.inHours) {
    request.from /= 24;
    request.to /= 24;
  }
  return request;
}

JobResult timeTable(const JobOptions& options) {
  JobResult job;
  std::vector<TimedPoint> curve;
  try {
    curve = readLightCurveFile(options.table, options.magnitudes);
  } catch (const TableError& e) {
    throw InputError{options.table + ": " + (e.line > 0 ? "line " + std::to_string(e.line) + ": " : "") + e.reason};
  }
  job.context.scale = {"as given", false, "the table's own times in days"};
  job.context.fluxName = options.magnitudes ? "flux (from the magnitudes)" : "flux";
  job.context.ephemerisApplies = true;
  job.curves.push_back({printable(options.table), "-", timeMinimum(curve, inDays(options.request, job.context.scale))});
  return job;
}

JobResult timeReport(const JobOptions& options) {
  JobResult job;
  Report report;
  try {
    report = readReportFile(options.report);
  } catch (const ReportFormatError& e) {
    throw InputError{options.report + " is not a photred report: line " + std::to_string(e.line) + ": " + e.reason};
  }
  job.context.scale = {kReportHoursScale, true, kNoDescription};
  job.context.fluxName = "main / comparison";
  bool anySection = false;
  for (const ReportSection& section : report.sections) {
    const std::string filter(FilterNames[section.header.filter]);
    if (!options.filter.empty() && filter != options.filter) continue;
    anySection = true;
    const SectionTimes times = reportHoursOf(section);
    const std::vector<TimedPoint> curve = curveOf(section, times.days);
    job.curves.push_back({std::to_string(section.header.mainStar), filter,
                          timeMinimum(curve, inDays(options.request, job.context.scale))});
  }
  if (!anySection) {
    throw InputError{options.report + (options.filter.empty() ? " holds no section"
                                                              : " holds no section of filter " + options.filter)};
  }
  job.context.ephemerisApplies = job.context.scale.name == "BJD_TDB";
  return job;
}

}  // namespace

JobResult runJob(const JobOptions& options) {
  JobResult job = options.table.empty() ? timeReport(options) : timeTable(options);
  job.context.input = printable(options.table.empty() ? options.report : options.table);
  job.context.version = options.version;
  job.context.nfold = options.request.nfold;
  job.context.ephemeris = options.ephemeris;
  return job;
}

}  // namespace photred::minimum
