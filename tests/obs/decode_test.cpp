// Record decoding from raw bytes worked out by hand from the record layout.
#include <gtest/gtest.h>

#include <cmath>

#include "obs/obs_record.h"

namespace photred {
namespace {

ObsRecord raw(std::initializer_list<int> bytes) {
  ObsRecord r{};
  auto* p = reinterpret_cast<std::uint8_t*>(&r);
  int i = 0;
  for (int b : bytes) p[i++] = static_cast<std::uint8_t>(b);
  return r;
}

// star, filterSky, duration[3], date[3], clock[3], count[4], flags
ObsRecord withClockAndDuration(int c0, int c1, int c2, int d0, int d1, int d2, int flags = 0x04) {
  return raw({7, 3, d0, d1, d2, 12, 3, 96, c0, c1, c2, 0, 0, 0, 0, flags});
}

DecodingContext noCorrection() {
  DecodingContext c;
  setTimeCorrection(c, 0.0L);
  return c;
}

TEST(Decode, DurationCountAndRate) {
  Integration in = decodeRecord(raw({1, 0, 0x00, 0x10, 0x00, 1, 1, 99, 0, 0, 0, 0x00, 0x00, 0x12, 0x34, 0}), noCorrection());
  EXPECT_EQ(in.duration.value(), 1.0L);
  EXPECT_EQ(in.rate.value(), 1234.0L);
  Integration zero = decodeRecord(raw({1, 0, 0, 0, 0, 1, 1, 99, 0x49, 0xA5, 0x67, 0x99, 0x99, 0x99, 0x99, 0}), noCorrection());
  EXPECT_EQ(zero.duration.value(), 0.0L);
  EXPECT_EQ(zero.rate.value(), 0.0L);
  EXPECT_EQ(zero.time.value(), Real6(45296.7L).value());  // no half duration added
  // Nibbles above 9 at face value: a BCD byte FF is worth 165.
  Integration odd = decodeRecord(raw({1, 0, 0x00, 0x10, 0x00, 1, 1, 99, 0, 0, 0, 0x00, 0x00, 0x00, 0xFF, 0}), noCorrection());
  EXPECT_EQ(odd.rate.value(), 165.0L);
  Integration big = decodeRecord(raw({1, 0, 0x99, 0x99, 0x99, 1, 1, 99, 0, 0, 0, 0x99, 0x99, 0x99, 0x99, 0}), noCorrection());
  EXPECT_EQ(big.duration.value(), Real6(999.999L).value());
  EXPECT_EQ(big.rate.value(), Real6(99999999.0L / Real6(999.999L)).value());
}

struct ClockCase {
  int c0, c1, c2;
  int h, m, s, t;
};

TEST(Decode, UnpacksTheClockBitFields) {
  const ClockCase cases[] = {
      {0x49, 0xA5, 0x67, 12, 34, 56, 7},
      {0x8E, 0xCD, 0x99, 23, 59, 59, 9},
      {0x8E, 0x80, 0x00, 23, 50, 0, 0},
      {0x00, 0x80, 0x00, 0, 10, 0, 0},
      {0xFF, 0xFF, 0xFF, 45, 85, 85, 15},  // every field at its largest face value
  };
  for (const auto& c : cases) {
    ClockTime t = unpackClock(withClockAndDuration(c.c0, c.c1, c.c2, 0, 0, 0));
    EXPECT_EQ(t.hours, c.h);
    EXPECT_EQ(t.minutes, c.m);
    EXPECT_EQ(t.seconds, c.s);
    EXPECT_EQ(t.tenths, c.t);
  }
}

TEST(Decode, TimeIsTheCorrectedMiddleOfTheIntegration) {
  // 23:59:59.9 with 1 s: 86399.9 + 0.5, past 86400 without any wrap.
  Integration late = decodeRecord(withClockAndDuration(0x8E, 0xCD, 0x99, 0x00, 0x10, 0x00), noCorrection());
  EXPECT_EQ(late.time.value(), Real6(86400.4L).value());
  // A tenths nibble of F adds 1.5 s.
  Integration f = decodeRecord(withClockAndDuration(0x00, 0x00, 0x0F, 0, 0, 0), noCorrection());
  EXPECT_EQ(f.time.value(), 1.5L);

  DecodingContext corrected;
  setTimeCorrection(corrected, 100.0L);
  EXPECT_EQ(corrected.timeCorrection[1].value(), 100.0L);
  EXPECT_EQ(corrected.timeCorrection[0].value(), Real6(100.0L * 1.0027379L).value());
  Integration solar = decodeRecord(withClockAndDuration(0x49, 0xA5, 0x67, 0, 0, 0, 0x04), corrected);
  Integration sidereal = decodeRecord(withClockAndDuration(0x49, 0xA5, 0x67, 0, 0, 0, 0x00), corrected);
  EXPECT_EQ(solar.time.value(), Real6(45296.7L - 100).value());
  EXPECT_EQ(sidereal.time.value(), Real6(45296.7L - Real6(100.27379L)).value());
}

TEST(Decode, DayWrapIsRelativeToTheFirstIntegrationAndStrict) {
  DecodingContext c = noCorrection();
  Integration first = decodeRecord(withClockAndDuration(0x8E, 0x80, 0x00, 0, 0, 0), c);  // 23:50:00.0
  EXPECT_EQ(first.time.value(), 85800.0L);
  setDayWrapReference(c, first.time);
  Integration after = decodeRecord(withClockAndDuration(0x00, 0x80, 0x00, 0, 0, 0), c);  // 00:10:00.0
  EXPECT_EQ(after.time.value(), 87000.0L);
  Integration equal = decodeRecord(withClockAndDuration(0x8E, 0x80, 0x00, 0, 0, 0), c);
  EXPECT_EQ(equal.time.value(), 85800.0L);  // equal to the reference stays
  // A record earlier on the same evening (file out of order) also moves a day on.
  Integration earlier = decodeRecord(withClockAndDuration(0x8A, 0x80, 0x00, 0, 0, 0), c);  // 22:50
  EXPECT_EQ(earlier.time.value(), 82200.0L + 86400.0L);
  // The first record is decoded against -1.0: wrapped only below -1 s.
  DecodingContext big;
  setTimeCorrection(big, 700.0L);
  EXPECT_EQ(decodeRecord(withClockAndDuration(0x00, 0x80, 0x00, 0, 0, 0), big).time.value(), 86300.0L);
  setTimeCorrection(big, 601.0L);
  EXPECT_EQ(decodeRecord(withClockAndDuration(0x00, 0x80, 0x00, 0, 0, 0), big).time.value(), -1.0L);
}

TEST(Decode, FilterSkyAndFlags) {
  Integration in = decodeRecord(raw({200, 0x85, 0, 0, 0, 24, 12, 105, 0, 0, 0, 0, 0, 0, 0, 0x1D}), noCorrection());
  EXPECT_EQ(in.star, 200);
  EXPECT_EQ(in.filter, 5);
  EXPECT_FALSE(in.isStar);
  EXPECT_EQ(in.channel, 1);
  EXPECT_TRUE(in.solarTime);
  EXPECT_EQ(in.zone, 3);
  EXPECT_FALSE(in.skipBit1 || in.skipBit6 || in.skipBit7);
  EXPECT_EQ(in.date.day, 24);
  EXPECT_EQ(in.date.month, 12);
  EXPECT_EQ(in.date.yearOffset, 105);

  Integration skips = decodeRecord(raw({1, 0x13, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0xC2}), noCorrection());
  EXPECT_EQ(skips.filter, 0x13);  // 19: decodes, never matches a chosen filter
  EXPECT_TRUE(skips.isStar);
  EXPECT_TRUE(skips.skipBit1 && skips.skipBit6 && skips.skipBit7);
  EXPECT_EQ(skips.channel, 0);
  EXPECT_FALSE(skips.solarTime);
}

TEST(Decode, SelectionAgreesWithTheDecodedFields) {
  const Selection sel{1, 9, 3, true};
  struct Case {
    int star, filterSky, flags;
    bool selected;
  };
  const Case cases[] = {
      {9, 0x03, 0x05, true},  {9, 0x83, 0x05, false}, {8, 0x03, 0x05, false}, {9, 0x04, 0x05, false},
      {9, 0x03, 0x04, false}, {9, 0x03, 0x07, false}, {9, 0x03, 0x45, false}, {9, 0x03, 0x85, false},
      {9, 0x03, 0x3D, true},  // zone and the unused bit 5 do not matter
  };
  for (const auto& c : cases) {
    ObsRecord r = raw({c.star, c.filterSky, 0, 0x10, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, c.flags});
    EXPECT_EQ(selects(sel, r), c.selected) << c.star << " " << c.filterSky << " " << c.flags;
    Integration in = decodeRecord(r, noCorrection());
    bool byFields = in.channel == 1 && in.star == 9 && in.filter == 3 && in.isStar && !in.skipBit1 && !in.skipBit6 &&
                    !in.skipBit7;
    EXPECT_EQ(byFields, c.selected);
  }
}

}  // namespace
}  // namespace photred
