// The scripted console.
#include "fake_console.h"

#include <algorithm>

namespace photred::test {

FakeConsole::FakeConsole(std::vector<std::string> lines, int columns, int rows)
    : lines_(lines.begin(), lines.end()) {
  cursor_.columns = columns;
  cursor_.rows = rows;
  grid_.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' '));
}

void FakeConsole::typeAhead(std::string keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

void FakeConsole::addLines(const std::vector<std::string>& lines) { lines_.insert(lines_.end(), lines.begin(), lines.end()); }

void FakeConsole::clearScreen() {
  for (auto& r : grid_) r.assign(r.size(), ' ');
  cursor_.home();
}

void FakeConsole::clearToEndOfLine() {
  auto& r = grid_[static_cast<std::size_t>(cursor_.row - 1)];
  int from = std::min(cursor_.column, cursor_.columns) - 1;
  std::fill(r.begin() + from, r.end(), ' ');
}

void FakeConsole::moveTo(int column, int row) { cursor_.moveTo(column, row); }
int FakeConsole::column() const { return std::min(cursor_.column, cursor_.columns); }
int FakeConsole::row() const { return cursor_.row; }

bool FakeConsole::keyWaiting() { return !keys_.empty(); }

std::optional<int> FakeConsole::readKey() {
  ++keysRead;
  if (!keys_.empty()) {
    int k = static_cast<unsigned char>(keys_.front());
    keys_.pop_front();
    return k;
  }
  if (lines_.empty()) return std::nullopt;
  lines_.pop_front();  // like a script: one whole line answers a key wait
  return '\n';
}

std::optional<std::string> FakeConsole::readLine() {
  if (lines_.empty()) return std::nullopt;
  ++linesRead;
  std::string line = lines_.front();
  lines_.pop_front();
  write(line);
  write("\r\n");
  return line;
}

void FakeConsole::lineFeed() {
  if (cursor_.row < cursor_.rows) {
    ++cursor_.row;
  } else {  // scroll
    grid_.erase(grid_.begin());
    grid_.emplace_back(static_cast<std::size_t>(cursor_.columns), ' ');
  }
}

void FakeConsole::put(char ch) {
  switch (ch) {
    case '\r': cursor_.column = 1; return;
    case '\n': lineFeed(); return;
    case '\a': return;
    default:
      if (cursor_.column > cursor_.columns) {
        cursor_.column = 1;
        lineFeed();
      }
      grid_[static_cast<std::size_t>(cursor_.row - 1)][static_cast<std::size_t>(cursor_.column - 1)] = ch;
      ++cursor_.column;
  }
}

void FakeConsole::write(std::string_view text) {
  transcript.append(text);
  for (char ch : text) put(ch);
}

std::string FakeConsole::screenRow(int r) const {
  std::string s = grid_[static_cast<std::size_t>(r - 1)];
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string FakeConsole::screenText() const {
  std::string all;
  int last = 0;
  for (int r = 1; r <= cursor_.rows; ++r)
    if (!screenRow(r).empty()) last = r;
  for (int r = 1; r <= last; ++r) all += screenRow(r) + "\n";
  return all;
}

int FakeConsole::bells() const { return static_cast<int>(std::count(transcript.begin(), transcript.end(), '\a')); }

}  // namespace photred::test
