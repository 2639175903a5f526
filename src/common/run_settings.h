// The operator's settings for the whole run, and the facts of the night that
// head every section of the report.
#pragma once

#include <cstdint>
#include <string>

#include "common/real6.h"

namespace photred {

// The settings an empty answer takes: the dead time of both channels
// (seconds) and the width of the comparison smoothing window (points).
inline constexpr long double kDefaultDeadTime = 3e-08L;
inline constexpr std::int16_t kDefaultSmoothingPoints = 7;

struct RunSettings {
  Real6 solarCorrection;                                  // seconds, CLOCK time - TRUE time
  Real6 deadTimes[2] = {kDefaultDeadTime, kDefaultDeadTime};  // seconds, channel A then B
  std::uint8_t starOfChannel[2] = {0, 0};                 // main star (channel A), comparison star (channel B)
  std::int16_t smoothingPoints = kDefaultSmoothingPoints;  // odd width of the comparison smoothing window
};

// Taken once from observation record 1.
struct NightHeader {
  std::string dateText;  // at most 11 characters
  std::uint8_t zone = 0;  // index into ZoneLabels
  bool solarTime = true;  // solar (zone) time, else sidereal
};

}  // namespace photred
