// The fields a data-acquisition system can write, one at a time at the edges
// of its range, and the count of a night's oddities.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "night_fixture.h"
#include "obs/night_check.h"
#include "obs_fixture.h"

namespace photred {
namespace {

using test::ObsFields;

struct FieldCase {
  const char* name;
  std::function<void(ObsRecord&)> change;
  bool inRange;
};

TEST(NightCheck, EachFieldAtTheEdgesOfItsRange) {
  auto clockOf = [](int hours, int minutes, int seconds, int tenths) {
    return [=](ObsRecord& r) {
      ObsFields f;
      f.hours = hours;
      f.minutes = minutes;
      f.seconds = seconds;
      f.tenths = tenths;
      ObsRecord c = test::makeRecord(f);
      std::copy(std::begin(c.clockBcd), std::end(c.clockBcd), r.clockBcd);
    };
  };
  // clang-format off
  const std::vector<FieldCase> cases = {
      {"as written", [](ObsRecord&) {}, true},
      {"23:59:59.9", clockOf(23, 59, 59, 9), true},
      {"00:00:00.0", clockOf(0, 0, 0, 0), true},
      {"hours 24", clockOf(24, 0, 0, 0), false},
      {"minutes 60", clockOf(20, 60, 0, 0), false},
      {"seconds 60", clockOf(20, 0, 60, 0), false},
      {"tenths 10", [](ObsRecord& r) { r.clockBcd[2] = static_cast<std::uint8_t>((r.clockBcd[2] & 0xF0) | 0x0A); }, false},
      {"a unit of hours above 9", [](ObsRecord& r) { r.clockBcd[0] = 0x28; }, false},  // 0:A0, worth 10 h
      {"month 1", [](ObsRecord& r) { r.date[1] = 1; }, true},
      {"month 12", [](ObsRecord& r) { r.date[1] = 12; }, true},
      {"month 0", [](ObsRecord& r) { r.date[1] = 0; }, false},
      {"month 13", [](ObsRecord& r) { r.date[1] = 13; }, false},
      {"day and year as they come", [](ObsRecord& r) { r.date[0] = 0; r.date[2] = 255; }, true},
      {"duration 99 99 99", [](ObsRecord& r) { r.durationBcd[0] = r.durationBcd[1] = r.durationBcd[2] = 0x99; }, true},
      {"a duration digit above 9 (high)", [](ObsRecord& r) { r.durationBcd[0] = 0xA0; }, false},
      {"a duration digit above 9 (low)", [](ObsRecord& r) { r.durationBcd[2] = 0x0F; }, false},
      {"count 99999999", [](ObsRecord& r) { for (auto& b : r.countBcd) b = 0x99; }, true},
      {"a count digit above 9", [](ObsRecord& r) { r.countBcd[3] = 0x9A; }, false},
      {"star, filter and flags as they come", [](ObsRecord& r) { r.star = 255; r.filterSky = 255; r.flags = 255; }, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    ObsFields f;
    f.count = 12345678;
    ObsRecord r = test::makeRecord(f);
    c.change(r);
    EXPECT_EQ(fieldsInRange(r), c.inRange) << c.name;
  }
}

class NightOdditiesCount : public test::NightFixture {};

TEST_F(NightOdditiesCount, RecordsOfTheNightAndBytesAfterItsLastUnit) {
  std::vector<ObsRecord> records(600, test::makeRecord(ObsFields{}));  // two blocks of the reader
  records[0].date[1] = 0;
  records[511].countBcd[0] = 0xF0;
  records[599].clockBcd[0] = 0xFF;
  test::writeNight(dir.file("night.obs"), records, true, 77);
  openObservationFile(obs, dir.file("night.obs"));
  countRecords(obs);
  trimRecordCount(obs);  // the zero records that fill the last unit are not the night's
  const NightOddities found = countOddities(obs);
  EXPECT_EQ(found.recordsOutOfRange, 3);
  EXPECT_EQ(found.bytesAfterLastUnit, 77);
}

}  // namespace
}  // namespace photred
