// The shared pieces of the fault tests.
#include "fault_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "obs_fixture.h"

namespace photred::test {

std::string photredBinary() {
  const char* binary = std::getenv("PHOTRED_BINARY");
  if (binary == nullptr) throw std::runtime_error("PHOTRED_BINARY is not set");
  return binary;
}

ChildRun runProgram(const std::vector<std::string>& args, const std::string& answers) {
  return runChild(photredBinary(), args, answers, Streams::Together);
}

std::vector<ObsRecord> observingRun(int starPairs) {
  std::vector<ObsRecord> records;
  double t = 21 * 3600.0;
  auto pair = [&](bool sky) {
    for (int channel = 0; channel < 2; ++channel) {
      ObsFields f;
      f.star = channel == 0 ? 12 : 15;
      f.filter = 3;
      f.sky = sky;
      f.channel = channel;
      f.durationMs = 1000;
      f.count = sky ? (channel == 0 ? 800 : 600) : (channel == 0 ? 50000 : 80000) + 37 * (records.size() % 11);
      atSeconds(f, t);
      records.push_back(makeRecord(f));
    }
    t += 1.1;
  };
  for (int i = 0; i < 3; ++i) pair(true);
  for (int i = 0; i < starPairs; ++i) pair(false);
  for (int i = 0; i < 3; ++i) pair(true);
  return records;
}

std::string script(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace photred::test
