// Runs a built program as a child process, as a user would from a shell:
// its arguments, its standard input from a text, its standard output and
// standard error kept (apart, or together as a terminal shows them) and its
// exit status.  The streams are anonymous memory files, so a run leaves
// nothing in the directory under test.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace photred::test {

struct ChildRun {
  int status = -1;  // exit status; 128 + N for signal N; -1 when it hung and was killed
  std::string out;  // standard output (with standard error, when together)
  std::string err;  // standard error, when apart
};

enum class Streams { Apart, Together };

// Runs `program` with `args` in the current directory, `input` as its
// standard input.  A child still running after 20 seconds is killed (status
// -1), so that a hang fails its test instead of stopping the suite.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                  Streams streams = Streams::Apart);

// The names in the current directory.
std::set<std::string> filesHere();

// A child that runs while the test acts: a signal at one of its prompts,
// runs side by side.
struct StartedChild {
  int pid = -1;
  int inputWriter = -1;  // the open end of its standard input (with holdInput), else -1
  int out = -1;
  int err = -1;  // == out when the streams go together
};

// Starts `program` as runChild does.  With `holdInput` its standard input is
// a pipe that gets `input` and then stays open, so that the child waits for
// more at its next prompt instead of meeting the end of its input.
// `beforeExec`, when given, runs in the child first (to wait for a signal to
// start, or to change its directory or its mount namespace); when it gives
// false the child ends with status 126.
StartedChild startChild(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                        Streams streams, bool holdInput = false, const std::function<bool()>& beforeExec = {});

// What the child has written to its standard output so far.
std::string outputSoFar(const StartedChild& child);

// Polls outputSoFar until `ready` holds for it, for at most 20 seconds.
bool waitForOutput(const StartedChild& child, const std::function<bool(const std::string&)>& ready);

// Closes the child's input, waits for its end as runChild does (killing it
// after 20 seconds) and gives what it did.
ChildRun finishChild(StartedChild& child);

}  // namespace photred::test
