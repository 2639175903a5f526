// photred: reduces a two-channel photometer's observation night into a
// differential light curve.  This file only sets up the real console and
// hands the command line to the run driver.
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/terminal_console.h"
#include "run/run_driver.h"

namespace {

constexpr const char* kUsage =
    "Usage: photred [INPUT[.obs] [OUTPUT[.red]]]\n"
    "       photred --help | --version\n"
    "\n"
    "Reduces the observation file INPUT of a two-channel photon-counting photometer\n"
    "into the report OUTPUT: the program star (channel A) relative to the smoothed\n"
    "comparison star (channel B), filter by filter.  Names not given are asked; a\n"
    "name without a point gets the extension .obs or .red.  The settings and the\n"
    "filters are asked at the console; with standard input redirected, photred\n"
    "reads its answers from it, one per line.  See README.md.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("photred %.*s\n", static_cast<int>(photred::kProgramVersion.size()), photred::kProgramVersion.data());
    return 0;
  }
  photred::TerminalConsole terminal;
  photred::ConsoleScope scope(terminal);
  auto run = std::make_unique<photred::RunState>();
  return photred::runPhotred(*run, argc - 1, argv + 1);
}
