// The private working directory of a fuzz target.
#include "work_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "checks.h"

namespace photred::fuzz {
namespace {

std::string directory;

void removeDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

const std::string& privateDirectory() {
  if (directory.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "photred-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a private directory");
    directory = pattern;
    std::atexit(removeDirectory);
  }
  return directory;
}

// Plain readdir and unlink: this runs after every input, and photred makes
// nothing there but plain files.
void emptyCurrentDirectory() {
  DIR* dir = opendir(".");
  if (dir == nullptr) fail("cannot read the private directory");
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const auto& name : names) unlink(name.c_str());
}

}  // namespace

InPrivateDirectory::InPrivateDirectory() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0 || chdir(privateDirectory().c_str()) != 0) fail("cannot enter the private directory");
}

InPrivateDirectory::~InPrivateDirectory() {
  emptyCurrentDirectory();
  if (fchdir(previous_) != 0) fail("cannot leave the private directory");
  close(previous_);
}

}  // namespace photred::fuzz
