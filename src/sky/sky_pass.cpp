// Sky averaging: one upward walk over the night takes the sky integrations of
// one channel, star and filter, groups the runs of them that follow each other
// without a gap (at most 100 to a group), and writes for each group one
// sample, the mean of its members that lie within 20 % of the group's mean,
// at the midpoint of the group's first and last time.
#include "sky/sky_pass.h"

#include "sky/deviation.h"

namespace photred {
namespace {

constexpr int kMaxMembers = 100;
constexpr long double kSkyRejection = 0.2L;  // relative deviation from the group mean

// The group being gathered, in the pass's own storage.
struct SkyGroup {
  bool groupOpen = false;
  HeldReal6 firstTime;         // seconds, time of the first member
  HeldReal6 previousTime;      // seconds, time of the latest member
  HeldReal6 previousDuration;  // seconds, duration of the latest member
  std::int16_t memberCount = 0;
  HeldReal6 rateSum;  // counts per second
  HeldReal6 rates[kMaxMembers];  // corrected rates in order of arrival (counts per second)
};

// Takes a closed group; writes its sample to `sky` unless every member
// deviates by 20 % or more from the mean of all members.
void closeSkyGroup(const SkyGroup& group, SampleFile& sky) {
  const HeldReal6 mean = group.rateSum / group.memberCount;
  HeldReal6 acceptedSum = 0.0L;
  int accepted = 0;
  for (int j = 0; j < group.memberCount; ++j) {
    if (!withinDeviation(group.rates[j], mean, kSkyRejection)) continue;
    ++accepted;
    acceptedSum = acceptedSum + group.rates[j];
  }
  if (accepted == 0) return;
  SampleRecord sample;
  sample.sampleTime = (group.previousTime + group.firstTime) / 2.0L;
  sample.sampleValue = acceptedSum / accepted;
  appendSample(sky, sample);
}

// True when `sky` follows the group's latest member closely enough to join:
// its time lies less than twice the latest member's duration after it.
bool joinsGroup(const SkyGroup& group, const Integration& sky) {
  return group.groupOpen && (sky.time - group.previousTime) < 2.0L * group.previousDuration &&
         group.memberCount < kMaxMembers;
}

}  // namespace

void averageSky(const PassContext& pass, std::uint8_t channel, SampleFile& sky) {
  createSampleFile(sky);
  CorrectedWalk walk = walkOf(pass, channel, false);
  SkyGroup group;
  Integration integration{};
  while (nextCorrected(walk, integration)) {
    if (!joinsGroup(group, integration)) {
      if (group.groupOpen) closeSkyGroup(group, sky);
      group.groupOpen = true;
      group.memberCount = 0;
      group.rateSum = 0.0L;
      group.firstTime = integration.time;
    }
    group.previousTime = integration.time;
    group.previousDuration = integration.duration;
    group.rateSum = group.rateSum + integration.rate;  // exact for the first member: 0 + rate
    group.rates[group.memberCount++] = integration.rate;
  }
  if (group.groupOpen) closeSkyGroup(group, sky);
  finishSampleFile(sky);
}

}  // namespace photred
