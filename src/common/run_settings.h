// The operator's settings for the whole run, and the facts of the night that
// head every section of the report.
#pragma once

#include <cstdint>
#include <string>

#include "common/real6.h"

namespace photred {

struct RunSettings {
  Real6 solarCorrection;                   // seconds, CLOCK time - TRUE time
  Real6 deadTimes[2] = {3e-08L, 3e-08L};   // seconds, channel A then B
  std::uint8_t starOfChannel[2] = {0, 0};  // main star (channel A), comparison star (channel B)
  std::int16_t smoothingPoints = 7;        // odd width of the comparison smoothing window
};

// Taken once from observation record 1.
struct NightHeader {
  std::string dateText;  // at most 11 characters
  std::uint8_t zone = 0;  // index into ZoneLabels
  bool solarTime = true;  // solar (zone) time, else sidereal
};

}  // namespace photred
