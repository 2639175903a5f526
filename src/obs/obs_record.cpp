// Decoding of one observation record.
#include "obs/obs_record.h"

namespace photred {
namespace {

// A multi-byte BCD field: value = value * 100 + byte value, from the first byte on.
long double bcdField(const std::uint8_t* bytes, int count) {
  long double value = 0;
  for (int i = 0; i < count; ++i) value = value * 100 + bcdByte(bytes[i]);
  return value;
}

}  // namespace

void setTimeCorrection(DecodingContext& context, Real6 solarCorrection) {
  context.timeCorrection[0] = solarCorrection * kSiderealFactor;
  context.timeCorrection[1] = solarCorrection;
  context.dayWrapReference = -1.0L;
}

void setDayWrapReference(DecodingContext& context, Real6 time) { context.dayWrapReference = time; }

ClockTime unpackClock(const ObsRecord& record) {
  std::uint32_t bits = (std::uint32_t{record.clockBcd[0]} << 16) | (std::uint32_t{record.clockBcd[1]} << 8) |
                       record.clockBcd[2];
  auto field = [bits](int low, int width) { return static_cast<std::uint8_t>((bits >> low) & ((1u << width) - 1)); };
  ClockTime t;
  t.hours = static_cast<std::uint8_t>(10 * field(22, 2) + field(18, 4));
  t.minutes = static_cast<std::uint8_t>(10 * field(15, 3) + field(11, 4));
  t.seconds = static_cast<std::uint8_t>(10 * field(8, 3) + field(4, 4));
  t.tenths = field(0, 4);
  return t;
}

Integration decodeRecord(const ObsRecord& r, const DecodingContext& context) {
  Integration in{};
  in.duration = bcdField(r.durationBcd, 3) / 1000;
  in.rate = in.duration > 0 ? bcdField(r.countBcd, 4) / in.duration : 0.0L;
  in.solarTime = (r.flags & kSolarBit) != 0;
  ClockTime c = unpackClock(r);
  in.time = (3600.0L * c.hours + 60.0L * c.minutes) + (c.seconds + c.tenths / 10.0L) + in.duration / 2 -
            context.timeCorrection[in.solarTime ? 1 : 0];
  if (in.time < context.dayWrapReference) in.time = in.time + 86400.0L;
  in.star = r.star;
  in.filter = r.filterSky & 0x7F;
  in.zone = (r.flags >> 3) & 3;
  in.isStar = (r.filterSky & kSkyBit) == 0;
  in.date = ObsDate{r.date[0], r.date[1], r.date[2]};
  in.skipBit7 = (r.flags & 0x80) != 0;
  in.skipBit6 = (r.flags & 0x40) != 0;
  in.skipBit1 = (r.flags & 0x02) != 0;
  in.channel = r.flags & kChannelBit;
  return in;
}

}  // namespace photred
