// Terminal and script input for the real console (see terminal_console.h).
#include "platform/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace photred {
namespace {

// The terminal's modes at start-up, restored on every way out and while
// photred is suspended; and the key mode of a key wait, set again when it
// resumes in one.
struct termios savedModes;
struct termios keyModes;
volatile sig_atomic_t modesSaved = 0;
volatile sig_atomic_t inKeyMode = 0;

void restoreTerminal() {
  if (modesSaved != 0) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

extern "C" void onTerminatingSignal(int signalNumber) {
  restoreTerminal();  // async-signal-safe
  _exit(128 + signalNumber);
}

// Ctrl-Z: the shell gets the terminal back in the modes photred found it
// in, then photred stops as it would have without this handler.
extern "C" void onStop(int) {
  int savedErrno = errno;
  restoreTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

// `fg` (or any SIGCONT): a key wait that was running takes one key again,
// whatever the shell left the terminal in.  Nothing is redrawn.
extern "C" void onContinue(int) {
  int savedErrno = errno;
  if (inKeyMode != 0) tcsetattr(STDIN_FILENO, TCSANOW, &keyModes);
  errno = savedErrno;
}

// An exception that nobody catches must not leave the terminal without echo.
[[noreturn]] void onTerminate() {
  restoreTerminal();
  std::abort();
}

void installSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  if (modesSaved == 0) return;  // no terminal modes to give back or take again
  struct sigaction previous;
  if (sigaction(SIGTSTP, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;  // kept as inherited
  action.sa_flags = SA_RESTART;  // a key wait's read goes on after fg
  action.sa_handler = onStop;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = onContinue;
  sigaction(SIGCONT, &action, nullptr);
}

// Sets the terminal to character-at-a-time input without echo; `minBytes`
// 0 makes a read return at once when nothing is waiting.
void setKeyMode(int minBytes) {
  if (modesSaved == 0) return;  // modes unknown: leave the terminal as it is
  inKeyMode = 0;  // keyModes is not read by a signal handler while it changes
  std::atomic_signal_fence(std::memory_order_seq_cst);
  keyModes = savedModes;
  keyModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyModes.c_cc[VMIN] = static_cast<cc_t>(minBytes);
  keyModes.c_cc[VTIME] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  inKeyMode = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &keyModes);
}

// Back from a key wait to the modes photred found.
void leaveKeyMode() {
  inKeyMode = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  restoreTerminal();
}

// A line as a terminal echoes it: a control character as ^ and its letter
// (ESC as ^[), a tab as one blank, so that nothing typed can move the
// cursor or switch the screen's modes, and the cursor's bookkeeping holds.
std::string shownText(std::string_view line) {
  std::string shown;
  for (char ch : line) {
    auto byte = static_cast<unsigned char>(ch);
    if (ch == '\t') {
      shown.push_back(' ');
    } else if (byte < 32 || byte == 127) {
      shown.push_back('^');
      shown.push_back(static_cast<char>(byte ^ 64));
    } else {
      shown.push_back(ch);
    }
  }
  return shown;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : inputIsTerminal_(isatty(STDIN_FILENO) != 0), outputIsTerminal_(isatty(STDOUT_FILENO) != 0) {
  if (inputIsTerminal_ && tcgetattr(STDIN_FILENO, &savedModes) == 0) modesSaved = 1;
  installSignalHandlers();
  std::set_terminate(onTerminate);
  struct winsize size;
  if (outputIsTerminal_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    cursor_.columns = size.ws_col;
    cursor_.rows = size.ws_row;
  }
}

TerminalConsole::~TerminalConsole() {
  flush();
  restoreTerminal();
}

void TerminalConsole::emit(std::string_view text) {
  while (!text.empty()) {
    if (outUsed_ == sizeof outBuffer_) flush();
    std::size_t n = std::min(text.size(), sizeof outBuffer_ - outUsed_);
    std::memcpy(outBuffer_ + outUsed_, text.data(), n);
    outUsed_ += n;
    text.remove_prefix(n);
  }
}

void TerminalConsole::flush() {
  std::size_t done = 0;
  while (done < outUsed_) {
    ssize_t n = ::write(STDOUT_FILENO, outBuffer_ + done, outUsed_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the screen is gone: nothing sensible is left to do with the text
    done += static_cast<std::size_t>(n);
  }
  outUsed_ = 0;
}

void TerminalConsole::write(std::string_view text) {
  emit(text);
  cursor_.advance(text);
}

void TerminalConsole::clearScreen() {
  if (outputIsTerminal_) emit("\x1b[2J\x1b[H");
  cursor_.home();
}

void TerminalConsole::clearToEndOfLine() {
  if (outputIsTerminal_) emit("\x1b[K");
}

void TerminalConsole::moveTo(int column, int row) {
  cursor_.moveTo(column, row);
  if (outputIsTerminal_) {
    char text[32];
    int n = std::snprintf(text, sizeof text, "\x1b[%d;%dH", cursor_.row, cursor_.column);
    emit(std::string_view(text, static_cast<std::size_t>(n)));
  }
}

int TerminalConsole::column() const { return std::min(cursor_.column, cursor_.columns); }
int TerminalConsole::row() const { return cursor_.row; }

bool TerminalConsole::readByte(unsigned char& byte) {
  if (inNext_ == inUsed_) {
    if (inEnded_) return false;
    ssize_t n;
    do {
      n = ::read(STDIN_FILENO, inBuffer_, sizeof inBuffer_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      inEnded_ = true;
      return false;
    }
    inUsed_ = static_cast<std::size_t>(n);
    inNext_ = 0;
  }
  byte = inBuffer_[inNext_++];
  return true;
}

bool TerminalConsole::keyWaiting() {
  if (!inputIsTerminal_) return false;  // a script has no keys typed ahead
  flush();
  if (inNext_ < inUsed_) return true;
  if (inEnded_) return false;
  setKeyMode(0);
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  bool waiting = poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;  // a hang-up is no key
  leaveKeyMode();
  return waiting;
}

std::optional<int> TerminalConsole::readKey() {
  flush();
  unsigned char byte = 0;
  if (!inputIsTerminal_) {  // a script answers a key wait with one whole line, shown as typed
    if (!readLine()) return std::nullopt;
    return '\n';
  }
  if (inNext_ < inUsed_) return inBuffer_[inNext_++];
  if (inEnded_) return std::nullopt;
  setKeyMode(1);
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &byte, 1);
  } while (n < 0 && errno == EINTR);
  leaveKeyMode();
  if (n <= 0 || (modesSaved != 0 && byte == savedModes.c_cc[VEOF])) {
    inEnded_ = true;  // Ctrl-D ends the input for good, as it does for a line
    return std::nullopt;
  }
  return byte;
}

std::optional<std::string> TerminalConsole::readLine() {
  flush();
  std::string line;
  unsigned char byte = 0;
  bool any = false;
  while (readByte(byte)) {
    any = true;
    if (byte == '\n') break;
    if (line.size() <= kLineKept) line.push_back(static_cast<char>(byte));
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string shown = shownText(line);
  if (inputIsTerminal_) {
    // The terminal echoed the text and the Enter: count the rows it took.
    cursor_.advance(shown);
    cursor_.column = 1;
    cursor_.lineFeed();
  } else {
    write(shown);  // a script's answer is shown as a terminal would have shown it
    write("\r\n");
  }
  return line;
}

}  // namespace photred
