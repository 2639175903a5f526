// Fixture nights.
#include "obs_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace photred::test {
namespace {

std::uint8_t bcd(long twoDigits) { return static_cast<std::uint8_t>(((twoDigits / 10) << 4) | (twoDigits % 10)); }

}  // namespace

ObsRecord makeRecord(const ObsFields& f) {
  ObsRecord r{};
  r.star = static_cast<std::uint8_t>(f.star);
  r.filterSky = static_cast<std::uint8_t>((f.filter & 0x7F) | (f.sky ? 0x80 : 0));
  r.durationBcd[0] = bcd(f.durationMs / 10000 % 100);
  r.durationBcd[1] = bcd(f.durationMs / 100 % 100);
  r.durationBcd[2] = bcd(f.durationMs % 100);
  r.date[0] = static_cast<std::uint8_t>(f.day);
  r.date[1] = static_cast<std::uint8_t>(f.month);
  r.date[2] = static_cast<std::uint8_t>(f.yearOffset);
  std::uint32_t clock = static_cast<std::uint32_t>(f.hours / 10) << 22 | static_cast<std::uint32_t>(f.hours % 10) << 18 |
                        static_cast<std::uint32_t>(f.minutes / 10) << 15 |
                        static_cast<std::uint32_t>(f.minutes % 10) << 11 |
                        static_cast<std::uint32_t>(f.seconds / 10) << 8 | static_cast<std::uint32_t>(f.seconds % 10) << 4 |
                        static_cast<std::uint32_t>(f.tenths);
  r.clockBcd[0] = static_cast<std::uint8_t>(clock >> 16);
  r.clockBcd[1] = static_cast<std::uint8_t>(clock >> 8);
  r.clockBcd[2] = static_cast<std::uint8_t>(clock);
  for (int i = 0; i < 4; ++i) {
    long pair = f.count;
    for (int k = 0; k < 3 - i; ++k) pair /= 100;
    r.countBcd[i] = bcd(pair % 100);
  }
  r.flags = static_cast<std::uint8_t>((f.channel & 1) | (f.skip1 ? 0x02 : 0) | (f.solar ? 0x04 : 0) |
                                      ((f.zone & 3) << 3) | (f.skip6 ? 0x40 : 0) | (f.skip7 ? 0x80 : 0));
  return r;
}

ObsFields& atSeconds(ObsFields& f, double secondsOfDay) {
  long tenthsTotal = std::lround(secondsOfDay * 10) % (864000L);
  f.tenths = static_cast<int>(tenthsTotal % 10);
  long s = tenthsTotal / 10;
  f.hours = static_cast<int>(s / 3600);
  f.minutes = static_cast<int>(s / 60 % 60);
  f.seconds = static_cast<int>(s % 60);
  return f;
}

void writeNight(const std::string& path, const std::vector<ObsRecord>& records, bool padToUnit, std::size_t extraBytes) {
  std::vector<std::uint8_t> bytes(records.size() * sizeof(ObsRecord));
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(bytes.data() + i * sizeof(ObsRecord), &records[i], sizeof(ObsRecord));
  if (padToUnit) bytes.resize((bytes.size() + 127) / 128 * 128, 0);
  bytes.resize(bytes.size() + extraBytes, 0);
  writeFileBytes(path, bytes);
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "photred-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace photred::test
