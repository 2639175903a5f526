// What the programs beside photred share: their console and their start.
// They talk to no operator: results go to standard output, and the console
// only carries the fatal input/output error report of the checked file
// layer, which it writes to standard error.  It reads nothing (end of input
// at once).
#pragma once

#include <functional>
#include <string>

#include "platform/console.h"

namespace photred {

class ToolConsole final : public Console {
 public:
  void clearScreen() override {}
  void clearToEndOfLine() override {}
  void moveTo(int column, int row) override { cursor_.moveTo(column, row); }
  int column() const override { return cursor_.column; }
  int row() const override { return cursor_.row; }
  bool keyWaiting() override { return false; }
  std::optional<int> readKey() override { return std::nullopt; }
  std::optional<std::string> readLine() override { return std::nullopt; }
  // Writes to standard error, with the line ends of the platform (CR dropped).
  void write(std::string_view text) override;
  void flush() override;

 private:
  CursorTracker cursor_;
};

// Thrown by a tool's argument parsing.
struct UsageError {
  std::string message;
};

// The common frame of a tool: "--help" alone writes `usage` and gives 0;
// otherwise the tool console is installed and `body` runs with the
// arguments, giving the exit status.  A UsageError from it gives the message
// and the usage on standard error and status 2; a fatal input/output error
// (RunEnded) gives its status.
int toolMain(int argc, char** argv, const char* name, const char* usage,
             const std::function<int(int argc, char** argv)>& body);

}  // namespace photred
