// A scripted console for the tests: input lines are played back, keys are
// queued, everything written is kept as a transcript and drawn on an 80x25
// screen grid, so that a test can check both the text and where it stands.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace photred::test {

class FakeConsole final : public Console {
 public:
  explicit FakeConsole(std::vector<std::string> lines = {}, int columns = 80, int rows = 25);

  // Queues keys typed ahead (readKey and keyWaiting see them first).
  void typeAhead(std::string keys);
  void addLines(const std::vector<std::string>& lines);

  void clearScreen() override;
  void clearToEndOfLine() override;
  void moveTo(int column, int row) override;
  int column() const override;
  int row() const override;
  bool keyWaiting() override;
  std::optional<int> readKey() override;
  std::optional<std::string> readLine() override;
  void write(std::string_view text) override;
  void flush() override { ++flushes; }

  // Everything written, controls included (the echo of read lines too).
  std::string transcript;
  // The screen row r (from 1), trailing blanks removed.
  std::string screenRow(int r) const;
  // The whole screen, one line per row, trailing blanks and empty rows removed.
  std::string screenText() const;
  int bells() const;
  std::size_t linesLeft() const { return lines_.size(); }
  int flushes = 0;
  int keysRead = 0;
  int linesRead = 0;

 private:
  void put(char ch);
  void lineFeed();

  std::deque<std::string> lines_;
  std::deque<char> keys_;
  CursorTracker cursor_;
  std::vector<std::string> grid_;
};

}  // namespace photred::test
