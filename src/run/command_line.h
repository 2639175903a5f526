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

// readCommandLine: what the command line asks for.
//
// Given:
//   argc, argv  the arguments after the program's name
//
// Returned:
//   (value)     Help for "-h" or "--help", Version for "-V" or "--version",
//               each only as the one argument; BadUsage, with the problem, for
//               such an option among other arguments, any other argument
//               that begins with '-', or more than two arguments; Run
//               otherwise (the arguments are then the file names)
//
// Notes:
//   1) A lone "-" is a file name, as in obsdump and redplot; a file whose
//      name begins with '-' is given as ./-name.
Command readCommandLine(int argc, const char* const* argv);

}  // namespace photred
