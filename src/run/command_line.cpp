// Reading the command line.
#include "run/command_line.h"

#include <string_view>

namespace photred {
namespace {

Command badUsage(std::string problem) { return Command{CommandKind::BadUsage, std::move(problem)}; }

}  // namespace

Command readCommandLine(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() < 2 || arg.front() != '-') continue;  // a file name
    const bool help = arg == "-h" || arg == "--help";
    const bool version = arg == "-V" || arg == "--version";
    if (!help && !version) {
      return badUsage("unknown option " + std::string(arg) + " (a file whose name begins with - is given as ./" +
                      std::string(arg) + ")");
    }
    if (argc != 1) return badUsage(std::string(arg) + " stands alone, without other arguments");
    return Command{help ? CommandKind::Help : CommandKind::Version, {}};
  }
  if (argc > 2) return badUsage("at most two file names, INPUT and OUTPUT, not " + std::to_string(argc));
  return Command{};
}

}  // namespace photred
