// File names as entered: used whole, the default extension only where the
// last path component holds no point; the sample files' names under any
// spelling of the current directory; and two names that are one file.
#include "entry/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "obs_fixture.h"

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

TEST(NamesSampleFile, AnySpellingOfTheCurrentDirectoryAndAnyLetterCase) {
  test::TempDir dir;
  std::filesystem::create_directory("sub");
  struct Case {
    std::string name;
    bool samples;
  };
  const Case cases[] = {
      {"SKYA.TMP", true},           {"skyb.tmp", true},          {"./COMP.TMP", true},     {"sub/../SKYB.TMP", true},
      {dir.file("COMP.TMP"), true}, {"sub/SKYA.TMP", false},     {"SKYA.TMP.red", false},  {"COMP", false},
      {"missing/../SKYA.TMP", false},  // a folder that does not exist is not the current one
  };
  for (const auto& c : cases) EXPECT_EQ(namesSampleFile(c.name), c.samples) << c.name;
}

TEST(SameFile, EqualNamesOrOneExistingFileUnderTwoNames) {
  test::TempDir dir;
  test::writeFileBytes("n.obs", {1, 2, 3});
  test::writeFileBytes("other.obs", {1, 2, 3});
  std::filesystem::create_directory("sub");
  ASSERT_EQ(symlink("n.obs", "link.obs"), 0);
  ASSERT_EQ(link("n.obs", "hard.obs"), 0);
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"n.obs", "n.obs", true},          {"n.obs", "./n.obs", true},     {"n.obs", "sub/../n.obs", true},
      {"n.obs", dir.file("n.obs"), true}, {"n.obs", "link.obs", true},   {"link.obs", "n.obs", true},
      {"n.obs", "hard.obs", true},       {"n.obs", "other.obs", false},  {"n.obs", "sub/n.obs", false},
      {"new.red", "new.red", true},      // not there yet, but spelt the same
      {"new.red", "./new.red", false},   // not there: no file to be one with
  };
  for (const auto& c : cases) EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace photred
