// Runs a built program as a child process for the tests of the companion
// programs: arguments, an optional standard input file, and its standard
// output, standard error and exit status kept.
#pragma once

#include <string>
#include <vector>

#include "obs_fixture.h"

namespace photred::test {

struct ToolRun {
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

// Runs `program` with `args` in the current directory; standard input comes
// from `inputFile` (or /dev/null when empty).
ToolRun runTool(const std::string& program, const std::vector<std::string>& args, const std::string& inputFile = "");

// The path of a built program whose path the build passed in, or of photred
// from the environment.
std::string obsdumpPath();
std::string redplotPath();
std::string photredPath();
// The project's source folder.
std::string sourceDir();

// The fields of one integration; the clock from seconds of the day.
ObsFields fields(int star, int filter, bool sky, int channel, long durationMs, double clockSeconds, long count);

// The lines of `text`, without their line ends (LF or CR LF).
std::vector<std::string> linesOf(const std::string& text);
// The blank-separated words of `line`.
std::vector<std::string> wordsOf(const std::string& line);

}  // namespace photred::test
