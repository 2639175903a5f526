// Counting the signs of a file that is not a whole observation night.
#include "obs/night_check.h"

namespace photred {
namespace {

// True when a nibble of `bytes` is above 9.
bool hasNonDecimalDigit(const std::uint8_t* bytes, int count) {
  unsigned bad = 0;
  for (int i = 0; i < count; ++i) bad |= static_cast<unsigned>((bytes[i] & 0x0F) > 9) | ((bytes[i] >> 4) > 9);
  return bad != 0;
}

}  // namespace

bool fieldsInRange(const ObsRecord& r) {
  // The tens of the clock have 2 or 3 bits; their units and the tenths are
  // whole nibbles (bits 21-18, 14-11, 7-4 and 3-0 of the clock).
  const std::uint32_t clock = (std::uint32_t{r.clockBcd[0]} << 16) | (std::uint32_t{r.clockBcd[1]} << 8) | r.clockBcd[2];
  const bool clockDigitAbove9 =
      ((clock >> 18) & 0xF) > 9 || ((clock >> 11) & 0xF) > 9 || ((clock >> 4) & 0xF) > 9 || (clock & 0xF) > 9;
  const ClockTime c = unpackClock(r);
  const bool clockOutOfRange = c.hours > 23 || c.minutes > 59 || c.seconds > 59;
  const bool monthOutOfRange = r.date[1] < 1 || r.date[1] > 12;
  return !(hasNonDecimalDigit(r.durationBcd, 3) || hasNonDecimalDigit(r.countBcd, 4) || clockDigitAbove9 ||
           clockOutOfRange || monthOutOfRange);
}

NightOddities countOddities(ObservationFile& obs) {
  NightOddities found;
  for (int n = 1; n <= obs.recordCount; ++n) {
    if (!fieldsInRange(fetchRecord(obs, n))) ++found.recordsOutOfRange;
  }
  found.bytesAfterLastUnit = fileSize(obs.file) % kUnitBytes;
  return found;
}

}  // namespace photred
