// eclipsegen: a synthetic light curve of an eclipse of known time of minimum,
// as a table that `redmin --table` reads (time in days, then flux or
// magnitude).  It made examples/eclipse.txt; the tests time the same model.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <string>

#include "synthetic_eclipse.h"

namespace {

// The time with 7 decimals, the value with 5.
std::string tableOf(const std::vector<photred::minimum::TimedPoint>& points, const photred::minimum::EclipsePlan& plan,
                    bool magnitudes, double zeroPoint) {
  char line[512];
  std::snprintf(line, sizeof line,
                "# eclipsegen: an eclipse %.2f deep, minimum at %.7f d, %.4f d from first contact to minimum,\n"
                "# noise %.4f in flux, seed %llu.  Columns: time (days), %s.\n",
                plan.depth, plan.t0, plan.halfLength, plan.noise, static_cast<unsigned long long>(plan.seed),
                magnitudes ? "magnitude" : "flux");
  std::string text = line;
  for (const auto& p : points) {
    const double value = magnitudes ? zeroPoint - 2.5 * std::log10(p.flux) : p.flux;
    std::snprintf(line, sizeof line, "%.7f %.5f\n", p.time, value);
    text += line;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  photred::minimum::EclipsePlan plan;
  plan.t0 = 2460123.4567891;
  plan.halfLength = 0.05;
  plan.spacing = 2.0 / 1440;
  plan.points = 150;
  plan.noise = 0.004;
  bool magnitudes = false;
  double zeroPoint = 12;
  std::string output = "-";
  CLI::App app{"Writes a synthetic light curve of an eclipse of known time of minimum, evenly sampled.", "eclipsegen"};
  app.add_option("--seed", plan.seed, "random seed")->capture_default_str();
  app.add_option("--t0", plan.t0, "time of minimum, days")->capture_default_str();
  app.add_option("--depth", plan.depth, "share of the light lost at minimum")->check(CLI::Range(0.0, 0.99))->capture_default_str();
  app.add_option("--noise", plan.noise, "noise of one point, flux")->check(CLI::Range(0.0, 0.1))->capture_default_str();
  app.add_flag("--mag", magnitudes, "write magnitudes (zero point 12) instead of flux");
  app.add_option("-o", output, "the output file; - for standard output")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "eclipsegen: %s\nRun with --help for more information.\n", e.what());
    return 2;
  }
  plan.start = plan.t0 - plan.spacing * (plan.points / 2) - 0.37 * plan.spacing;  // the minimum between two points
  const std::string text = tableOf(photred::minimum::syntheticEclipse(plan), plan, magnitudes, zeroPoint);
  std::FILE* out = output == "-" ? stdout : std::fopen(output.c_str(), "w");
  if (out == nullptr) {
    std::perror(("eclipsegen: " + output).c_str());
    return 1;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if ((out == stdout ? std::fflush(out) : std::fclose(out)) != 0 || !ok) {
    std::perror(("eclipsegen: " + output).c_str());
    return 1;
  }
  return 0;
}
