// What photred's command line asks for: a run with up to two file names,
// the usage, the version, or nothing at all because it is bad usage.
#pragma once

#include <string>

namespace photred {

enum class CommandKind { Run, Help, Version, BadUsage };

struct Command {
  CommandKind kind = CommandKind::Run;
  std::string problem;  // for BadUsage: what is wrong, one line without its end
};

// Given the arguments after the program's name.
// Returned: Help for "-h" or "--help" and Version for "-V" or "--version",
// each only as the one argument; BadUsage for such an option among other
// arguments, any other argument that begins with '-' (a lone "-" is a file
// name, as in obsdump and redplot; a file whose name begins with '-' is
// given as ./-name), or more than two file names; Run otherwise.
Command readCommandLine(int argc, const char* const* argv);

}  // namespace photred
