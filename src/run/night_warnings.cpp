// The night's warnings.
#include "run/night_warnings.h"

#include <string>

#include "obs/night_check.h"
#include "platform/console.h"

namespace photred {
namespace {

std::string counted(long count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

void showNightWarnings(ObservationFile& obs) {
  const NightOddities found = countOddities(obs);
  Console& c = console();
  if (found.recordsOutOfRange > 0) {
    c.write("Warning: " + counted(found.recordsOutOfRange, " record holds", " records hold") +
            " fields out of range: maybe not an observation file.\r\n");
  }
  if (found.bytesAfterLastUnit > 0) {
    c.write("Warning: " + counted(found.bytesAfterLastUnit, " byte", " bytes") +
            " after the last whole 128-byte unit: the file may be cut short.\r\n");
  }
}

}  // namespace photred
