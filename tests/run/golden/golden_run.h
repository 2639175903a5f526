// What the whole-program tests share: the built photred run on night.obs in
// the current directory, answering from a file, reporting into night.red;
// and the files of the source tree (the expected reports, the example).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "run_fixture.h"

namespace photred::test {

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the source tree, named from its top.
inline std::string sourcePath(const std::string& relative) {
  const char* source = std::getenv("PHOTRED_SOURCE_DIR");
  return std::string(source != nullptr ? source : PHOTRED_SOURCE_TREE) + "/" + relative;
}

// Runs `photred night.obs night.red` with the file `answersPath` as its
// standard input; gives the exit status (-1 if it did not exit) and keeps
// everything it wrote to the console in `screen`.
inline int runPhotredOnNight(const std::string& answersPath, std::string& screen) {
  const std::string command =
      "'" + photredProgram() + "' night.obs night.red < '" + answersPath + "' > screen.txt 2>&1";
  const int status = std::system(command.c_str());
  screen = readText("screen.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace photred::test
