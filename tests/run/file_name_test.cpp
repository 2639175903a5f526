// File names: used whole; the default extension only where the last path
// component holds no point.
#include <gtest/gtest.h>

#include "run/input.h"

namespace photred {
namespace {

TEST(MakeFileName, KeepsTheNameWholeAndAddsTheExtensionOnlyWithoutAPoint) {
  struct Case {
    const char* name;
    const char* built;
  };
  const Case cases[] = {
      {"NIGHT1", "NIGHT1.obs"},
      {"night1.dat", "night1.dat"},
      {"VERYLONGNAME", "VERYLONGNAME.obs"},
      {"VERYLONGNAME.DATA", "VERYLONGNAME.DATA"},
      {"ABC.DEFGH", "ABC.DEFGH"},
      {"X.", "X."},
      {"", ".obs"},
      {"../data/night", "../data/night.obs"},
      {"data.d/night", "data.d/night.obs"},  // a point in a directory does not count
      {"data/2026-12-21.obs", "data/2026-12-21.obs"},
      {" Night ", " Night .obs"},  // no trimming, no change of case
  };
  for (const auto& c : cases) EXPECT_EQ(makeFileName(c.name, "obs"), c.built) << c.name;
  EXPECT_EQ(makeFileName("reports/night-0101", "red"), "reports/night-0101.red");
}

}  // namespace
}  // namespace photred
