// Runs a built program as a child process, as a user would from a shell:
// its arguments, its standard input from a text, its standard output and
// standard error kept (apart, or together as a terminal shows them) and its
// exit status.  The streams are anonymous memory files, so a run leaves
// nothing in the directory under test.
#pragma once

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

}  // namespace photred::test
