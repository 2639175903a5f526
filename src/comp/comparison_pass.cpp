// Comparison star smoothing, the third pass of every filter pass: one upward
// walk over the night takes the comparison star's integrations of one filter
// (channel B), corrects each rate for channel B's dead time and subtracts
// channel B's sky at its time, cuts the series into segments at every time
// gap, and replaces each integration by the mean of an odd window centred on
// it (growing from 1 to N at a segment's start and shrinking back to 1 at its
// end), leaving out the values 30 % or more from the window's mean.  The
// windows are kept in a ring of the last N + 1 fetches with a running sum, so
// nothing is summed afresh.
//
// The smoothing of a segment moves through four phases (SmoothingState::phase),
// one step at a time; a fetch is "contiguous" when the integration follows
// the one before by less than twice that one's duration:
//
//   phase        one step                                 moved on by
//   -----------  ---------------------------------------  ----------------------------------------
//   RampUp       widens the window by two fetches (the    the width reaching N: Full.  A fetch
//                first step: the segment's first          that is not contiguous: RampDown with
//                integration alone) and writes its mean   the window cut back by two, or
//                                                         SegmentDone when the segment held one
//                                                         integration or its window is back to 1
//   Full         slides the window of N on by one fetch   a fetch that is not contiguous:
//                and writes its mean                      RampDown (SegmentDone when N is 1)
//   RampDown     drops the window's two oldest entries    the width reaching 1: SegmentDone
//                and writes the smaller window's mean
//   SegmentDone  nothing: the last fetch ended the        a Gap: the integration fetched opens
//                segment                                  the next segment, in RampUp;
//                                                         EndOfData: the pass ends
//
// A pass whose first fetch finds no integration writes nothing.
#include "comp/comparison_pass.h"

#include <cassert>
#include <cmath>

#include "sky/deviation.h"
#include "sky/sample_lookup.h"

namespace photred {
namespace {

constexpr int kRingSize = kMaxSmoothingPoints + 1;  // a full window and the entry beside it
constexpr long double kComparisonRejection = 0.3L;  // relative deviation from the window mean

enum class Phase { RampUp, Full, RampDown, SegmentDone };
enum class FetchOutcome { Contiguous, Gap, EndOfData };

// The working state of one pass.  Offset k counts ring entries back from the
// newest; the j-th integration of the segment lies at offset fetched - j, the
// window's centre at offset fetched - centre.
struct SmoothingState {
  Phase phase = Phase::RampUp;
  bool firstFetch = true;
  Integration current{};    // the integration last taken
  HeldReal6 windowSum;      // counts per second, sum of the net rates in the window
  HeldReal6 prevTime;       // seconds, time of the last integration fetched
  HeldReal6 prevDuration;   // seconds, its duration
  std::int16_t fetched = 0;  // ring entries from the segment's first up to the newest slot
  std::int16_t width = 1;    // odd
  std::int16_t centre = 0;   // position in the segment of the window's centre, from 1
  std::uint8_t newest = kRingSize - 1;  // so that the first entry goes to slot 0
  FetchOutcome lastFetch = FetchOutcome::EndOfData;  // after SegmentDone: how the segment ended
  HeldReal6 ringTime[kRingSize];   // seconds
  HeldReal6 ringValue[kRingSize];  // net rates, counts per second
};

// The state with what the pass reads from and writes to.
struct SmoothingPass {
  CorrectedWalk comparison;  // channel B's comparison star, corrected with channel B's dead time
  int smoothingPoints;
  SampleFileState& skyB;  // the lookup of SKYB.TMP
  SampleFile& out;        // COMP.TMP
  SmoothingState state;
};

// Takes an offset k (0..kRingSize - 1) back from the newest entry; gives its ring slot.
std::uint8_t ringSlot(const SmoothingState& s, int k) {
  assert(k >= 0 && k < kRingSize);
  int slot = (s.newest - k) % kRingSize;
  if (slot < 0) slot += kRingSize;
  return static_cast<std::uint8_t>(slot);
}

// A net rate (counts/s) below this in magnitude keeps the sum of a whole
// window of them within the Real6 range.
const long double kLargestNetRate = Real6::largest() / 32;

// Takes the comparison integration just read (its rate corrected); gives its
// net rate, or false when channel B's sky cannot be extrapolated to its time
// within the Real6 range or the net rate is too large for a window to sum.
// Only times far outside the sky samples (a clock correction of the order of
// 10^30 s between solar and sidereal records) come near that.
bool netRateOf(SmoothingPass& p, HeldReal6& netRate) {
  try {
    const long double net = p.state.current.rate - sampleAt(p.skyB, p.state.current.time);
    if (!(std::fabs(net) < kLargestNetRate)) return false;
    netRate = net;
    return true;
  } catch (const Real6RangeError&) {
    return false;
  }
}

// Walks on to the next comparison integration and puts its time and net rate
// (dead-time corrected rate minus channel B's sky at its time, counts/s) into
// the next ring slot.  Gives Contiguous when it follows the previous one by
// less than twice that one's duration (or is the pass's first, or lies
// earlier), Gap otherwise, and EndOfData when the records are exhausted; the
// ring advances in every case, at the end of the data onto a slot never read.
FetchOutcome fetchComparison(SmoothingPass& p) {
  SmoothingState& s = p.state;
  s.newest = static_cast<std::uint8_t>((s.newest + 1) % kRingSize);
  ++s.fetched;
  HeldReal6 netRate;
  do {
    if (!nextCorrected(p.comparison, s.current)) return s.lastFetch = FetchOutcome::EndOfData;
  } while (!netRateOf(p, netRate));
  s.ringValue[s.newest] = netRate;
  s.ringTime[s.newest] = s.current.time;
  const bool contiguous = s.firstFetch || (s.current.time - s.prevTime) < 2.0L * s.prevDuration;
  s.prevTime = s.current.time;
  s.prevDuration = s.current.duration;
  return s.lastFetch = contiguous ? FetchOutcome::Contiguous : FetchOutcome::Gap;
}

// Writes the mean of the current window's values that lie within 30 % of the
// window's mean (newest first), at the time of the window's centre, whose
// own value may be among those left out.  Writes nothing when none is kept.
void writeWindowMean(const SmoothingState& s, SampleFile& out) {
  const int c = s.fetched - s.centre;
  const int h = (s.width - 1) / 2;
  const HeldReal6 mean = s.windowSum / s.width;
  HeldReal6 accepted = 0.0L;
  int count = 0;
  for (int j = c - h; j <= c + h; ++j) {
    const HeldReal6 value = s.ringValue[ringSlot(s, j)];
    if (!withinDeviation(value, mean, kComparisonRejection)) continue;
    ++count;
    accepted = accepted + value;
  }
  if (count == 0) return;
  appendSample(out, SampleRecord{s.ringTime[ringSlot(s, c)], accepted / count});
}

// The integration at offset 0 opens a segment.
void startSegment(SmoothingState& s) {
  s.width = 1;
  s.fetched = 1;
  s.centre = 0;
  s.windowSum = s.ringValue[s.newest];
  s.phase = Phase::RampUp;
}

// One sample of a growing window: widths 1, 3, 5, ... up to N, two new
// integrations per step; a segment that ends meanwhile turns to RampDown.
void rampUpStep(SmoothingPass& p) {
  SmoothingState& s = p.state;
  ++s.centre;
  if (s.width == 1) {
    writeWindowMean(s, p.out);
  } else if (fetchComparison(p) == FetchOutcome::Contiguous) {
    s.windowSum = s.windowSum + s.ringValue[s.newest];
    if (fetchComparison(p) == FetchOutcome::Contiguous) {
      s.windowSum = s.windowSum + s.ringValue[s.newest];
      writeWindowMean(s, p.out);
    } else {  // one more integration, then the end: the segment's first leaves the window
      s.width = static_cast<std::int16_t>(s.width - 2);
      s.windowSum = s.windowSum - s.ringValue[ringSlot(s, s.width + 1)];
      writeWindowMean(s, p.out);
      s.phase = s.width == 1 ? Phase::SegmentDone : Phase::RampDown;
    }
  } else if (s.width == 3) {  // a single integration, already written
    s.phase = Phase::SegmentDone;
  } else {  // the segment ended with the previous sample, which this step does not write
    --s.centre;
    s.width = static_cast<std::int16_t>(s.width - 2);
    s.phase = Phase::RampDown;
  }
  if (s.phase != Phase::RampUp) return;
  if (s.width == p.smoothingPoints)
    s.phase = Phase::Full;
  else
    s.width = static_cast<std::int16_t>(s.width + 2);
}

// One sample of the full window of N, slid on by one integration.
void fullStep(SmoothingPass& p) {
  SmoothingState& s = p.state;
  if (fetchComparison(p) != FetchOutcome::Contiguous) {
    s.phase = p.smoothingPoints == 1 ? Phase::SegmentDone : Phase::RampDown;
    return;
  }
  ++s.centre;
  s.windowSum = s.windowSum + s.ringValue[s.newest] - s.ringValue[ringSlot(s, p.smoothingPoints)];
  writeWindowMean(s, p.out);
}

// One sample of a shrinking window at the segment's end: the two oldest
// entries of the previous window leave.
void rampDownStep(SmoothingPass& p) {
  SmoothingState& s = p.state;
  ++s.centre;
  s.width = static_cast<std::int16_t>(s.width - 2);
  s.windowSum = s.windowSum - s.ringValue[ringSlot(s, s.width + 1)] - s.ringValue[ringSlot(s, s.width + 2)];
  writeWindowMean(s, p.out);
  if (s.width == 1) s.phase = Phase::SegmentDone;
}

// Smooths the segment opened by the integration at offset 0, up to the fetch
// that ends it (left in state.lastFetch).
void smoothSegment(SmoothingPass& p) {
  startSegment(p.state);
  while (p.state.phase != Phase::SegmentDone) {
    switch (p.state.phase) {
      case Phase::RampUp: rampUpStep(p); break;
      case Phase::Full: fullStep(p); break;
      case Phase::RampDown: rampDownStep(p); break;
      case Phase::SegmentDone: break;
    }
  }
}

}  // namespace

void smoothComparison(const PassContext& pass, SampleFile& skyB, SampleFile& comparison) {
  const std::int16_t smoothingPoints = pass.settings.smoothingPoints;
  // The ring holds a full window and one entry more; the settings dialogue
  // accepts only odd widths up to that.
  assert(smoothingPoints >= 1 && smoothingPoints <= kMaxSmoothingPoints && smoothingPoints % 2 == 1);
  createSampleFile(comparison);
  SmoothingPass p{walkOf(pass, 1, true), smoothingPoints, skyB.lookup, comparison, SmoothingState{}};
  if (fetchComparison(p) != FetchOutcome::EndOfData) {
    p.state.firstFetch = false;
    do smoothSegment(p);  // each segment ends with one fetch that was not Contiguous
    while (p.state.lastFetch == FetchOutcome::Gap);
  }
  finishSampleFile(comparison);
}

}  // namespace photred
