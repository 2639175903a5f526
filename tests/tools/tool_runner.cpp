// Child processes for the tool tests.
#include "tool_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace photred::test {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& args, const std::string& inputFile) {
  const std::string outName = "tool-run.stdout", errName = "tool-run.stderr";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY);
    int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = slurp(outName);
  run.err = slurp(errName);
  unlink(outName.c_str());
  unlink(errName.c_str());
  return run;
}

std::string obsdumpPath() { return OBSDUMP_BINARY; }
std::string redplotPath() { return REDPLOT_BINARY; }
std::string photredPath() {
  const char* path = std::getenv("PHOTRED_BINARY");
  return path ? path : "";
}

std::string sourceDir() {
  const char* dir = std::getenv("PHOTRED_SOURCE_DIR");
  return dir ? dir : PHOTRED_SOURCE_FOLDER;
}

ObsFields fields(int star, int filter, bool sky, int channel, long durationMs, double clockSeconds, long count) {
  ObsFields f;
  f.star = star;
  f.filter = filter;
  f.sky = sky;
  f.channel = channel;
  f.durationMs = durationMs;
  f.count = count;
  test::atSeconds(f, clockSeconds);
  return f;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace photred::test
