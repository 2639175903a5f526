// The real file system: POSIX calls, with EINTR retried and short writes
// completed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace photred {
namespace {

int failed() { return errno > 0 ? -errno : -EIO; }

class PosixFileSystem final : public FileSystem {
 public:
  int openForReading(const std::string& name) override {
    if (name.find('\0') != std::string::npos) return -EINVAL;
    // Opened without blocking, so that a pipe or a device that waits for a
    // peer is refused below instead of hanging the program.
    int fd;
    do {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed();
    struct stat st;
    if (fstat(fd, &st) != 0) {
      int e = failed();
      ::close(fd);
      return e;
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return S_ISDIR(st.st_mode) ? -EISDIR : -ENODEV;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      int e = failed();
      ::close(fd);
      return e;
    }
    return fd;
  }

  int create(const std::string& name) override {
    if (name.find('\0') != std::string::npos) return -EINVAL;
    int fd;
    do {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? failed() : fd;
  }

  long read(int handle, void* buffer, std::size_t count) override {
    ssize_t n;
    do {
      n = ::read(handle, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? failed() : static_cast<long>(n);
  }

  long write(int handle, const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      ssize_t n = ::write(handle, bytes + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return failed();
      if (n == 0) return -EIO;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }

  long readAt(int handle, long byteOffset, void* buffer, std::size_t count) override {
    ssize_t n;
    do {
      n = ::pread(handle, buffer, count, static_cast<off_t>(byteOffset));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? failed() : static_cast<long>(n);
  }

  long size(int handle) override {
    struct stat st;
    if (fstat(handle, &st) != 0) return failed();
    return static_cast<long>(st.st_size);
  }

  int close(int handle) override { return ::close(handle) != 0 ? failed() : 0; }

  int erase(const std::string& name) override {
    if (name.find('\0') != std::string::npos) return -EINVAL;
    return ::unlink(name.c_str()) != 0 ? failed() : 0;
  }

  int identify(const std::string& name, FileIdentity& identity) override {
    if (name.find('\0') != std::string::npos) return -EINVAL;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return failed();
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    return 0;
  }
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem posix;
  return posix;
}

}  // namespace photred
