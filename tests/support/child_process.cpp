// Child processes for the tests of the built programs.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace photred::test {
namespace {

void writeAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write a child's input");
    done += static_cast<std::size_t>(n);
  }
}

int memoryFile(const char* name, const std::string& content) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  writeAll(fd, content);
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
  StartedChild child = startChild(program, args, input, streams);
  return finishChild(child);
}

StartedChild startChild(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                        Streams streams, bool holdInput, const std::function<bool()>& beforeExec) {
  StartedChild child;
  int in = -1;
  if (holdInput) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    in = ends[0];
    child.inputWriter = ends[1];
    writeAll(child.inputWriter, input);  // before the child can end: the pipe holds a few answers
  } else {
    in = memoryFile("input", input);
  }
  child.out = memoryFile("output", "");
  child.err = streams == Streams::Apart ? memoryFile("errors", "") : child.out;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  child.pid = fork();
  if (child.pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(child.out, STDOUT_FILENO);
    dup2(child.err, STDERR_FILENO);
    if (beforeExec && !beforeExec()) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in);
  return child;
}

std::string outputSoFar(const StartedChild& child) {
  // Read without moving the file position, which the child shares.
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = pread(child.out, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

bool waitForOutput(const StartedChild& child, const std::function<bool(const std::string&)>& ready) {
  constexpr int kPolls = 2000;  // 10 ms apart: 20 s
  for (int poll = 0; poll < kPolls; ++poll) {
    if (ready(outputSoFar(child))) return true;
    usleep(10000);
  }
  return false;
}

ChildRun finishChild(StartedChild& child) {
  if (child.inputWriter >= 0) close(child.inputWriter);
  child.inputWriter = -1;
  ChildRun run;
  run.status = child.pid > 0 ? waitBounded(child.pid) : -1;
  run.out = readAll(child.out);
  if (child.err != child.out) {
    run.err = readAll(child.err);
    close(child.err);
  }
  close(child.out);
  child.pid = -1;
  child.out = child.err = -1;
  return run;
}

std::set<std::string> filesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace photred::test
