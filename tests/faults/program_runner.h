// Runs the built photred (PHOTRED_BINARY) as the operator would, with its
// answers on standard input, in the current directory, and gives back the
// exit status and everything it wrote; and lists what a run left on disk.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace photred::test {

struct ProgramOutcome {
  int status = -1;     // exit status; 128 + N for signal N; -1 if it hung and was killed
  std::string output;  // standard output and standard error together
};

// Runs photred with `args` and `answers` as its standard input.  A run still
// going after 20 seconds is killed (status -1), so that a hang fails the test
// instead of stopping the suite.
ProgramOutcome runProgram(const std::vector<std::string>& args, const std::string& answers);

// The names in the current directory.
std::set<std::string> filesHere();

}  // namespace photred::test
