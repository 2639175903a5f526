// Child processes for the tests of the built programs.
#include "child_process.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace photred::test {
namespace {

int memoryFile(const char* name, const std::string& content) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write a child's input");
    done += static_cast<std::size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

int waitBounded(pid_t child) {
  constexpr int kPollsPerSecond = 100;
  constexpr int kHangSeconds = 20;  // far beyond any run of these tests, sanitizers included
  for (int polls = 0; polls < kHangSeconds * kPollsPerSecond; ++polls) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
    usleep(1000000 / kPollsPerSecond);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                  Streams streams) {
  const int in = memoryFile("input", input);
  const int out = memoryFile("output", "");
  const int err = streams == Streams::Apart ? memoryFile("errors", "") : out;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ChildRun run;
  run.status = child > 0 ? waitBounded(child) : -1;
  run.out = readAll(out);
  if (err != out) {
    run.err = readAll(err);
    close(err);
  }
  close(in);
  close(out);
  return run;
}

std::set<std::string> filesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace photred::test
