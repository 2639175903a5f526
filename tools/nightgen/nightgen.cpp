// nightgen: writes a realistic observing night for photred, deterministic
// from a seed: an eclipsing program star in channel A, a constant comparison
// star with scintillation in channel B, visits of sky and star integrations
// in several filters, photon noise and dead-time losses (night_model.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/tables.h"
#include "night_model.h"

namespace {

using photred::nightgen::NightPlan;

constexpr const char* kUsage =
    "usage: nightgen [OPTION VALUE]... OUTPUT.obs\n"
    "  --seed N           random seed (1)\n"
    "  --start HH:MM      clock time of the first integration (20:30)\n"
    "  --hours H          length of the night in hours (4)\n"
    "  --filters LIST     comma-separated filters of a visit, from U,B,V,R,I (B,V,R)\n"
    "  --duration S       seconds per integration, 0.1 to 99 (10)\n"
    "  --dead-time S      dead time of both channels, seconds (3e-8)\n"
    "  --rate-scale X     factor on both stars' rates (1)\n"
    "  --scintillation R  relative rms of the comparison star per integration (0.01)\n"
    "  --depth D          eclipse depth, fraction of the program star's light (0.3)\n"
    "  --eclipse-mid H    hours from the start to mid-eclipse (half the night)\n"
    "Main star 12 in channel A, comparison star 15 in channel B, 12-MAR-1996, solar time UT+1.\n";

[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "nightgen: %s\n%s", message.c_str(), kUsage);
  std::exit(2);
}

double number(std::string_view option, const char* text, double low, double high) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= low && value <= high))
    usageError(std::string(option) + " takes a number from " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

int clockTenths(const char* text) {
  int h = 0, m = 0;
  char tail = 0;
  if (std::sscanf(text, "%d:%d%c", &h, &m, &tail) != 2 || h < 0 || h > 23 || m < 0 || m > 59)
    usageError("--start takes a clock time HH:MM");
  return h * 36000 + m * 600;
}

void takeFilters(NightPlan& plan, std::string_view list) {
  plan.filters.clear();
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    bool found = false;
    for (const auto& stars : photred::nightgen::knownFilters()) {
      if (photred::FilterNames[stars.filter] == name) {
        plan.filters.push_back(stars);
        found = true;
      }
    }
    if (!found) usageError("unknown filter '" + std::string(name) + "' (U, B, V, R or I)");
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  if (plan.filters.empty()) usageError("--filters needs at least one filter");
}

}  // namespace

int main(int argc, char** argv) {
  NightPlan plan;
  double rateScale = 1.0;
  std::optional<double> eclipseMid;  // hours from the start; half the night unless given
  std::string output;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option.substr(0, 2) != "--") {
      if (!output.empty()) usageError("one output file only");
      output = argv[i];
      continue;
    }
    if (i + 1 >= argc) usageError(std::string(option) + " needs a value");
    const char* value = argv[++i];
    if (option == "--seed") plan.seed = static_cast<std::uint64_t>(number(option, value, 0, 1e15));
    else if (option == "--start") plan.startTenths = clockTenths(value);
    else if (option == "--hours") plan.lengthHours = number(option, value, 0.1, 16);
    else if (option == "--filters") takeFilters(plan, value);
    else if (option == "--duration") plan.durationMs = std::lround(number(option, value, 0.1, 99) * 1000);
    else if (option == "--dead-time") plan.deadTime = number(option, value, 0, 1e-5);
    else if (option == "--rate-scale") rateScale = number(option, value, 0, 100);
    else if (option == "--scintillation") plan.scintillation = number(option, value, 0, 0.2);
    else if (option == "--depth") plan.eclipseDepth = number(option, value, 0, 1);
    else if (option == "--eclipse-mid") eclipseMid = number(option, value, -48, 48);
    else usageError("unknown option " + std::string(option));
  }
  if (output.empty()) usageError("no output file");
  // Integrations follow each other with half a second of read-out.
  plan.stepTenths = static_cast<int>(plan.durationMs / 100 + 5);
  plan.eclipseMidHours = eclipseMid.value_or(plan.lengthHours / 2);
  for (auto& stars : plan.filters) {
    stars.programRate *= rateScale;
    stars.comparisonRate *= rateScale;
  }

  photred::nightgen::GeneratedNight night = photred::nightgen::generateNight(plan);
  if (night.records.size() > 32760) usageError("the night holds more than 32760 records; make it shorter");
  std::string error;
  if (!photred::nightgen::writeNightFile(output, night.records, error)) {
    std::fprintf(stderr, "nightgen: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu records, %zu program-star integrations\n", output.c_str(), night.records.size(),
              night.program.size());
  return 0;
}
