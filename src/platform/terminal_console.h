// The real console.  At a terminal it writes ANSI sequences and reads keys
// and lines through termios; when standard output is no terminal, cursor
// addressing and clearing write nothing and the cursor is only tracked; when
// standard input is no terminal, the input is a script of answers, one per
// line: each line read is echoed with a line end as a terminal would show it
// (a CR before the LF dropped, control characters as ^ and a letter), a key
// wait takes one whole line and echoes it the same way, and no key is ever
// waiting.  The end of the
// input (or Ctrl-D at a terminal) ends it for good.
//
// The terminal's modes are restored whenever the program ends: normally, on
// a fatal error, and on SIGINT, SIGTERM or SIGHUP, after which the program
// ends with status 128 + the signal's number, leaving the files as they are.
// Ctrl-Z (SIGTSTP) at a terminal restores them too before photred stops, and
// SIGCONT (`fg`) sets a running key wait's modes again, so that it still
// takes one key; nothing is redrawn.
#pragma once

#include <cstdio>

#include "platform/console.h"

namespace photred {

class TerminalConsole final : public Console {
 public:
  TerminalConsole();  // standard input and output
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clearScreen() override;
  void clearToEndOfLine() override;
  void moveTo(int column, int row) override;
  int column() const override;
  int row() const override;
  bool keyWaiting() override;
  std::optional<int> readKey() override;
  std::optional<std::string> readLine() override;
  void write(std::string_view text) override;
  void flush() override;
  bool scripted() const override { return !inputIsTerminal_; }

 private:
  void emit(std::string_view text);  // to standard output, no tracking
  bool readByte(unsigned char& byte);

  bool inputIsTerminal_;
  bool outputIsTerminal_;
  CursorTracker cursor_;
  // Standard input is read through our own buffer so that a script's lines
  // are taken exactly, whatever their content (NUL bytes included).
  unsigned char inBuffer_[4096];
  std::size_t inUsed_ = 0;
  std::size_t inNext_ = 0;
  bool inEnded_ = false;
  char outBuffer_[4096];
  std::size_t outUsed_ = 0;
};

}  // namespace photred
