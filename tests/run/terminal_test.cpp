// photred at a real terminal: an 80x25 tmux pane on a private server,
// answered with send-keys, its screen captured.  Shows the start-up screen
// with the two echo rows, a bad-format repeat that leaves the cursor behind
// its prompt, the filter table, Ctrl-D as the end of the input, the
// terminal's modes restored after Ctrl-C at a key wait and while waiting for
// another run's lock of the folder, and Ctrl-Z and `fg` at a key wait under
// an interactive shell.  Every wait is bounded; the tmux server is always
// killed.  Skipped without tmux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "obs_fixture.h"
#include "run_fixture.h"

namespace photred {
namespace {

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string commandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// The words of `stty -a` that say whether input is canonical and echoed.
struct LineModes {
  bool canonical = false;
  bool echo = false;
};
LineModes lineModes(const std::string& sttyOutput) {
  std::istringstream words(sttyOutput);
  LineModes modes;
  for (std::string w; words >> w;) {
    modes.canonical = modes.canonical || w == "icanon";
    modes.echo = modes.echo || w == "echo";
  }
  return modes;
}

// A private tmux server whose panes are 80x25 without a status line.
class TmuxServer {
 public:
  explicit TmuxServer(const std::string& dir) : dir_(dir) {
    base_ = "tmux -L photred-test-" + std::to_string(getpid()) + " -f '" + dir + "/tmux.conf' ";
    std::FILE* conf = std::fopen((dir + "/tmux.conf").c_str(), "w");
    if (conf != nullptr) {
      std::fputs("set -g status off\nset -g history-limit 0\n", conf);
      std::fclose(conf);
    }
  }
  // Kills the server and removes its socket, which a killed server leaves.
  ~TmuxServer() {
    std::system((base_ + "kill-server >/dev/null 2>&1").c_str());
    if (!socketPath_.empty()) std::remove(socketPath_.c_str());
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // Runs `shellCommand` in a new detached 80x25 session `name`.
  bool start(const std::string& name, const std::string& shellCommand) {
    bool started = std::system((base_ + "new-session -d -s " + name + " -x 80 -y 25 -c '" + dir_ + "' '" +
                                shellCommand + "' >/dev/null 2>&1")
                                   .c_str()) == 0;
    if (started && socketPath_.empty()) {
      socketPath_ = commandOutput(base_ + "display-message -p -t " + name + " '#{socket_path}'");
      while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
    }
    return started;
  }
  void keys(const std::string& name, const std::string& keys) {
    std::system((base_ + "send-keys -t " + name + " " + keys + " >/dev/null 2>&1").c_str());
  }
  // The 25 rows of the pane, trailing blanks removed.
  std::vector<std::string> screen(const std::string& name) {
    std::istringstream text(commandOutput(base_ + "capture-pane -p -t " + name + " 2>/dev/null"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) {
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    rows.resize(25);
    return rows;
  }
  // The terminal device of the pane's shell.
  std::string paneTty(const std::string& name) {
    std::string tty = commandOutput(base_ + "display-message -p -t " + name + " '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return tty;
  }
  // The cursor's column and row, from 1.
  std::pair<int, int> cursor(const std::string& name) {
    std::istringstream text(commandOutput(base_ + "display-message -p -t " + name + " '#{cursor_x} #{cursor_y}'"));
    int x = -1;
    int y = -1;
    text >> x >> y;
    return {x + 1, y + 1};
  }
  // Polls the pane until `ready` holds for its screen, for at most 15 s.
  bool waitFor(const std::string& name, const std::function<bool(const std::vector<std::string>&)>& ready) {
    for (int attempt = 0; attempt < 750; ++attempt) {
      if (ready(screen(name))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool waitForText(const std::string& name, const std::string& text) {
    return waitFor(name, [&](const std::vector<std::string>& rows) {
      for (const auto& r : rows)
        if (r.find(text) != std::string::npos) return true;
      return false;
    });
  }

 private:
  std::string dir_;
  std::string base_;
  std::string socketPath_;
};

std::string dump(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) text += std::to_string(r + 1) + "|" + rows[r] + "\n";
  return text;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::photredProgram().empty()) GTEST_SKIP() << "PHOTRED_BINARY is not set (run the tests through ctest)";
    ASSERT_TRUE(haveTmux()) << "tmux is not installed (scripts/setup.sh installs it)";
    test::ObsFields f;
    test::writeNight("n.obs", {test::makeRecord(f)});
    tmux = std::make_unique<TmuxServer>(dir.path());
  }
  // photred with `args`, then its exit status on a row of its own.
  std::string command(const std::string& args, const std::string& after = "") {
    return "\"" + test::photredProgram() + "\" " + args + "; echo photred-status=$?; " + after + "exec sleep 300";
  }
  // Waits for `prompt` on the screen, then types `keys`.
  void answer(const std::string& session, const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(tmux->waitForText(session, prompt)) << prompt << "\n" << dump(tmux->screen(session));
    tmux->keys(session, keys);
  }

  // Waits (at most 5 s) for the shell's `stty -a > modes.txt` and checks
  // that the terminal had line input with echo.
  void expectLineInputWithEcho() {
    std::string modes;
    for (int attempt = 0; attempt < 250 && modes.find("icanon") == std::string::npos; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      modes = commandOutput("cat '" + dir.file("modes.txt") + "' 2>/dev/null");
    }
    EXPECT_TRUE(lineModes(modes).canonical) << modes;
    EXPECT_TRUE(lineModes(modes).echo) << modes;
  }

  test::TempDir dir;
  std::unique_ptr<TmuxServer> tmux;
};

TEST_F(Terminal, StartupScreenBadFormatRepeatAndFilterTable) {
  const std::string s = "dialogue";
  ASSERT_TRUE(tmux->start(s, command("n.obs out.red")));
  const std::string solarPrompt = "(CLOCK Time - TRUE Time)  [0] :";
  ASSERT_TRUE(tmux->waitForText(s, solarPrompt)) << dump(tmux->screen(s));
  std::vector<std::string> rows = tmux->screen(s);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "60-cm Mt.KELMAR Telescope Photoelectric PHOTOMETER");
  EXPECT_EQ(rows[3], "                 REDUCING SOFTWARE");
  EXPECT_EQ(rows[4], "                Version 08-JUN-2005");
  EXPECT_EQ(rows[7], "Manual: man photred; photred --help for the usage");
  EXPECT_EQ(rows[8], "    (observation time = time of START of duration)");
  EXPECT_EQ(rows[10], " INPUT DATA File : n.obs");
  EXPECT_EQ(rows[11], "OUTPUT DATA File : out.red");
  EXPECT_EQ(rows[13], "Enter SOLAR TIME CORRECTION in SECONDS");
  EXPECT_EQ(rows[14], solarPrompt);
  EXPECT_EQ(tmux->cursor(s), std::make_pair(33, 15));

  tmux->keys(s, "'12,5' Enter");
  const std::string message = "BAD NUMBER FORMAT !!!  ==>  REPEAT !    Press any key ...";
  ASSERT_TRUE(tmux->waitForText(s, message)) << dump(tmux->screen(s));
  rows = tmux->screen(s);
  EXPECT_EQ(rows[14], solarPrompt + " 12,5");
  EXPECT_EQ(rows[16], message);
  tmux->keys(s, "x");
  ASSERT_TRUE(tmux->waitFor(s, [&](const std::vector<std::string>& r) { return r[14] == solarPrompt && r[16].empty(); }))
      << dump(tmux->screen(s));
  EXPECT_EQ(tmux->cursor(s), std::make_pair(33, 15));  // right behind the prompt again
  rows = tmux->screen(s);
  EXPECT_EQ(rows[15], "");

  tmux->keys(s, "-- -30 Enter");
  answer(s, "for Channel A  [ 3.0E-0008] :", "Enter");
  answer(s, "for Channel B  [ 3.0E-0008] :", "Enter");
  answer(s, "Main Star No.:", "1 Enter");
  answer(s, "Comp Star No.:", "2 Enter");
  answer(s, "Smoothing Procedure [7] :", "Enter");
  ASSERT_TRUE(tmux->waitForText(s, "Enter FILTER NUMBER or NAME:")) << dump(tmux->screen(s));
  rows = tmux->screen(s);
  EXPECT_EQ(rows[0], "FILTER NUMBERS:  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15  (0 - NO FILTER)");
  EXPECT_EQ(rows[1], "FILTER NAMES  :  -  U  B  V  R  I  6  7  8  9 Hn Hw  u  v  b  y");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "Enter FILTER NUMBER or NAME:");
  EXPECT_EQ(tmux->cursor(s), std::make_pair(30, 4));
  tmux->keys(s, "V Enter");
  answer(s, "Reduce MORE Filters (y/n) ?", "n Enter");
  EXPECT_TRUE(tmux->waitForText(s, "photred-status=0")) << dump(tmux->screen(s));
}

TEST_F(Terminal, CtrlDEndsTheInput) {
  const std::string s = "eof";
  ASSERT_TRUE(tmux->start(s, command("n.obs out.red")));
  answer(s, "(CLOCK Time - TRUE Time)  [0] :", "C-d");
  ASSERT_TRUE(tmux->waitForText(s, "photred-status=1")) << dump(tmux->screen(s));
  EXPECT_TRUE(tmux->waitForText(s, "The input ended: the run stops."));
}

TEST_F(Terminal, CtrlCAtAKeyWaitRestoresTheTerminal) {
  const std::string s = "interrupt";
  ASSERT_TRUE(tmux->start(s, command("n.obs n.obs", "stty -a > modes.txt; ")));
  answer(s, "Press any key ...", "C-c");
  ASSERT_TRUE(tmux->waitForText(s, "photred-status=130")) << dump(tmux->screen(s));
  expectLineInputWithEcho();
}

// Ctrl-C while photred waits for the lock of its folder, which the shell's
// flock(1) holds as another run would (-o: only flock itself holds it).
TEST_F(Terminal, CtrlCWhileWaitingForTheFolderRestoresTheTerminal) {
  const std::string s = "lockwait";
  ASSERT_TRUE(tmux->start(s, "flock -o . sleep 300 & until ! flock -n . true; do sleep 0.05; done; " +
                                 command("n.obs out.red", "stty -a > modes.txt; kill $!; ")));
  answer(s, "waiting until it ends ...", "C-c");
  ASSERT_TRUE(tmux->waitForText(s, "photred-status=130")) << dump(tmux->screen(s));
  expectLineInputWithEcho();
  EXPECT_FALSE(test::fileExists(dir.file("out.red")));
}

// Under an interactive shell with job control: Ctrl-Z at the same-name key
// wait gives the shell the terminal with line input and echo (dash leaves the
// modes as it finds them), `fg` makes the key wait take one key again (bash
// brings back its own line modes first), and nothing is drawn again.
TEST_F(Terminal, CtrlZGivesTheShellItsModesAndFgTakesOneKeyAgain) {
  ASSERT_EQ(symlink(test::photredProgram().c_str(), dir.file("photred").c_str()), 0);
  const std::string job = "./photred n.obs n.obs";
  const std::string shells[] = {"sh -i", "bash --norc --noprofile -i"};
  int session = 0;
  for (const std::string& shell : shells) {
    SCOPED_TRACE(shell);
    const std::string s = "suspend" + std::to_string(session++);
    std::remove(dir.file("modes.txt").c_str());
    ASSERT_TRUE(tmux->start(s, "exec " + shell));
    tmux->keys(s, "'" + job + "' Enter");
    answer(s, "Press any key ...", "C-z");
    ASSERT_TRUE(tmux->waitForText(s, "Stopped")) << dump(tmux->screen(s));

    tmux->keys(s, "'stty -a > modes.txt' Enter");
    expectLineInputWithEcho();

    // fg echoes the job's command line, then continues it.
    auto jobLines = [&](const std::vector<std::string>& rows) {
      int n = 0;
      for (const auto& r : rows) n += r.find(job) != std::string::npos ? 1 : 0;
      return n;
    };
    const int before = jobLines(tmux->screen(s));
    tmux->keys(s, "fg Enter");
    ASSERT_TRUE(tmux->waitFor(s, [&](const std::vector<std::string>& rows) { return jobLines(rows) > before; }))
        << dump(tmux->screen(s));
    const std::string tty = tmux->paneTty(s);
    std::string resumed = commandOutput("stty -F '" + tty + "' -a 2>/dev/null");
    for (int attempt = 0; attempt < 100 && lineModes(resumed).canonical; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      resumed = commandOutput("stty -F '" + tty + "' -a 2>/dev/null");
    }
    EXPECT_FALSE(lineModes(resumed).canonical) << "the key wait's modes after fg:\n" << resumed;
    EXPECT_FALSE(lineModes(resumed).echo) << resumed;

    tmux->keys(s, "x");
    EXPECT_TRUE(tmux->waitForText(s, "Enter another OUTPUT DATA File Name [.RED] :")) << dump(tmux->screen(s));
    std::vector<std::string> rows = tmux->screen(s);
    int startups = 0;
    for (const auto& r : rows) startups += r == "                 REDUCING SOFTWARE" ? 1 : 0;
    EXPECT_LE(startups, 1) << dump(rows);
  }
}

}  // namespace
}  // namespace photred
