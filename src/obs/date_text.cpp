// The date text.
#include "obs/date_text.h"

#include <cstdio>

#include "common/tables.h"

namespace photred {

std::string formatDate(const ObsDate& date) {
  std::string_view month = "???";
  if (date.month >= 1 && date.month <= 12) month = MonthNames.substr(3 * (date.month - 1), 3);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%2d-%.3s-%d", date.day, month.data(), date.yearOffset + 1900);
  std::string result(text, static_cast<std::size_t>(n));
  if (result.size() > 11) result.resize(11);
  return result;
}

}  // namespace photred
