// The working folder's lock and its probe.
#include "run/work_folder.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/console.h"

namespace photred {
namespace {

constexpr const char* kWorkFolder = ".";

// A holder marks itself just after it takes the lock, so a run that finds
// the lock taken looks for the mark a few times, 1 ms apart (about 0.1 s
// in all), before it gives up learning the holder's number.
constexpr int kHolderLooks = 100;

// Names tried for the probe, one after another while a file of that name
// exists (left by a run that was killed between its create and its erase).
constexpr int kProbeNames = 100;

// Tries the lock without waiting until the holder's number is known or
// kHolderLooks looks have been made.  Gives 0 when the lock was taken
// meanwhile, -EWOULDBLOCK while it is held (`holder` then the holder's
// process number, 0 if unknown), or the error of the lock.
int tryLock(FileSystem& fs, int handle, long& holder) {
  for (int look = 1;; ++look) {
    const int result = fs.lockFolder(handle, false);
    if (result != -EWOULDBLOCK) return result;
    holder = fs.lockHolder(handle);
    if (holder > 0 || look == kHolderLooks) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void showWait(long holder) {
  std::string text = "Another photred run";
  if (holder > 0) text += " (process " + std::to_string(holder) + ")";
  text += " is using the sample files of this folder:\r\nwaiting until it ends ...\r\n";
  console().write(text);
  console().flush();
}

void showNoLock(int errorNumber) {
  console().write("Warning: this folder cannot be locked (error " + std::to_string(errorNumber) +
                  "): run one photred at a time here.\r\n");
}

std::string probeName(int attempt) {
  return attempt == 0 ? "photred-probe.tmp" : "photred-probe-" + std::to_string(attempt) + ".tmp";
}

// When `result` is a failure: the line that names the folder, then the
// fatal error report of `operation` on the probe.
void refuseFolderOn(long result, const char* operation, const std::string& probe) {
  if (result >= 0) return;
  std::string folder;
  if (fileSystem().currentFolder(folder) != 0) folder = kWorkFolder;
  console().write("photred cannot make its sample files in " + folder + ":\r\n");
  checkFileResult(result, operation, probe);
}

}  // namespace

void lockWorkFolder(File& folder) {
  FileSystem& fs = fileSystem();
  releaseWorkFolder(folder);
  folder.name = kWorkFolder;
  const int handle = fs.openFolder(folder.name);
  if (handle < 0) {
    showNoLock(-handle);
    return;
  }
  folder.handle = handle;
  long holder = 0;
  int result = tryLock(fs, handle, holder);
  if (result == -EWOULDBLOCK) {
    showWait(holder);
    result = fs.lockFolder(handle, true);
  }
  if (result < 0) {
    showNoLock(-result);
    releaseWorkFolder(folder);
  }
}

void releaseWorkFolder(File& folder) { abandonFile(folder); }

void proveWorkFolderWritable() {
  FileSystem& fs = fileSystem();
  std::string probe;
  int handle = -EEXIST;
  for (int attempt = 0; attempt < kProbeNames && handle == -EEXIST; ++attempt) {
    probe = probeName(attempt);
    handle = fs.createNew(probe);
  }
  refuseFolderOn(handle, "create", probe);
  refuseFolderOn(fs.close(handle), "close", probe);
  refuseFolderOn(fs.erase(probe), "erase", probe);
}

void takeWorkFolder(File& folder) {
  lockWorkFolder(folder);
  proveWorkFolderWritable();
}

}  // namespace photred
