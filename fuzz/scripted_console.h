// The console of the whole-run fuzzer: answers come from a script exactly as
// the real console reads a redirected standard input (a key wait takes one
// whole line, a line is cut after Console::kLineKept + 1 characters, a CR
// before the line end is dropped, no key is ever typed ahead), and what
// photred writes is kept apart from the echo of the answers, so that the
// harness can look at photred's own text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace photred::fuzz {

class ScriptedConsole final : public Console {
 public:
  // `script`: the answers, one per line; a last line without a line end counts.
  explicit ScriptedConsole(std::string_view script) : script_(script) {}

  void clearScreen() override { cursor_.home(); }
  void clearToEndOfLine() override {}
  void moveTo(int column, int row) override { cursor_.moveTo(column, row); }
  int column() const override { return cursor_.column > cursor_.columns ? cursor_.columns : cursor_.column; }
  int row() const override { return cursor_.row; }
  bool keyWaiting() override { return false; }

  std::optional<int> readKey() override {
    if (!nextLine()) return std::nullopt;
    return '\n';
  }

  std::optional<std::string> readLine() override {
    auto line = nextLine();
    if (line) {
      cursor_.advance(*line);
      cursor_.advance("\r\n");
    }
    return line;
  }

  void write(std::string_view text) override {
    cursor_.advance(text);
    if (written_.size() < kKeptOutput) written_.append(text.substr(0, kKeptOutput - written_.size()));
  }
  void flush() override {}

  // What photred wrote (not the echo of the answers), up to kKeptOutput bytes.
  const std::string& written() const { return written_; }

 private:
  static constexpr std::size_t kKeptOutput = 1 << 20;

  std::optional<std::string> nextLine() {
    if (next_ >= script_.size()) return std::nullopt;
    std::size_t end = script_.find('\n', next_);
    if (end == std::string_view::npos) end = script_.size();
    std::string line(script_.substr(next_, std::min(end - next_, kLineKept + 1)));
    next_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  std::string_view script_;
  std::size_t next_ = 0;
  CursorTracker cursor_;
  std::string written_;
};

}  // namespace photred::fuzz
