// What the tests of whole runs share: a scripted console that also keeps
// every screen as it stood before it was cleared (so that a test can look at
// the start-up screen and the dialogue after the filter loop has cleared them
// away) and notes where each flush fell in the transcript, the answers of a
// run at its defaults, and small text helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_console.h"

namespace photred::test {

// The answers after the file names for a run at every default: the settings,
// stars 1 and 2, filter V, no more filters.
inline const std::vector<std::string> kDefaultAnswers = {"", "", "", "1", "2", "", "V", "n"};

// The built photred, as ctest names it; empty when the tests run without ctest.
inline std::string photredProgram() {
  const char* path = std::getenv("PHOTRED_BINARY");
  return path != nullptr ? path : "";
}

inline bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// How often `what` stands in `text` (overlaps counted).
inline std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
  return n;
}

class RecordingConsole final : public Console {
 public:
  explicit RecordingConsole(std::vector<std::string> lines = {}) : fake(std::move(lines)) {}

  void clearScreen() override {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(fake.screenRow(r));
    pages.push_back(std::move(rows));
    fake.clearScreen();
  }
  void clearToEndOfLine() override { fake.clearToEndOfLine(); }
  void moveTo(int column, int row) override { fake.moveTo(column, row); }
  int column() const override { return fake.column(); }
  int row() const override { return fake.row(); }
  bool keyWaiting() override { return fake.keyWaiting(); }
  std::optional<int> readKey() override { return fake.readKey(); }
  std::optional<std::string> readLine() override { return fake.readLine(); }
  void write(std::string_view text) override { fake.write(text); }
  void flush() override {
    flushedAt.push_back(fake.transcript.size());
    fake.flush();
  }

  // Row r (from 1) of the screen cleared by the clearing number `page` (from
  // 0; page 0 is the screen before the start-up screen).
  const std::string& pageRow(std::size_t page, int r) const { return pages.at(page).at(static_cast<std::size_t>(r - 1)); }

  FakeConsole fake;
  std::vector<std::vector<std::string>> pages;
  std::vector<std::size_t> flushedAt;  // the transcript's length at each flush
};

}  // namespace photred::test
