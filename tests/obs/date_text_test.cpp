// The date text of the report header.
#include "obs/date_text.h"

#include <gtest/gtest.h>

namespace photred {
namespace {

TEST(DateText, FormatsDayMonthAndYear) {
  struct Case {
    int day, month, yearOffset;
    const char* text;
  };
  const Case cases[] = {
      {5, 1, 99, " 5-JAN-1999"}, {24, 12, 105, "24-DEC-2005"}, {1, 6, 0, " 1-JUN-1900"},
      {31, 7, 255, "31-JUL-2155"}, {123, 1, 99, "123-JAN-199"},  // cut to 11 characters
      {12, 0, 96, "12-\?\?\?-1996"}, {12, 13, 96, "12-\?\?\?-1996"},  // no such month
      {0, 2, 96, " 0-FEB-1996"},
  };
  for (const auto& c : cases) {
    ObsDate d{static_cast<std::uint8_t>(c.day), static_cast<std::uint8_t>(c.month),
              static_cast<std::uint8_t>(c.yearOffset)};
    EXPECT_EQ(formatDate(d), c.text);
  }
}

}  // namespace
}  // namespace photred
