// Checked file operations over the installed FileSystem: every failure
// becomes a FileError at once.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace photred {
namespace {

FileSystem* installed = nullptr;

void check(long result, std::string_view operation, const std::string& name) {
  if (result >= 0) return;
  // A result that is no error number (below INT_MIN) is reported as EIO.
  int errorNumber = result >= -2147483647L ? static_cast<int>(-result) : EIO;
  throw FileError{std::string(operation), name, errorNumber};
}

}  // namespace

std::string fileErrorText(const FileError& error) {
  std::string text = "Runtime error " + std::to_string(error.errorNumber) + " at ";
  text.append(error.operation).append(" ").append(error.name).append(".");
  return text;
}

std::string fileErrorWords(const FileError& error) { return std::strerror(error.errorNumber); }

FileSystem& fileSystem() { return installed != nullptr ? *installed : realFileSystem(); }

FileSystemScope::FileSystemScope(FileSystem& fs) : previous_(installed) { installed = &fs; }
FileSystemScope::~FileSystemScope() { installed = previous_; }

bool isOpen(const File& file) { return file.handle >= 0; }

void openForReading(File& file, std::string_view name) {
  file.name.assign(name);
  int handle = fileSystem().openForReading(file.name);
  check(handle, "open", file.name);
  file.handle = handle;
}

void createFile(File& file, std::string_view name) {
  file.name.assign(name);
  int handle = fileSystem().create(file.name);
  check(handle, "create", file.name);
  file.handle = handle;
}

std::size_t readBytes(File& file, void* buffer, std::size_t count) {
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    long n = fileSystem().read(file.handle, bytes + done, count - done);
    check(n, "read", file.name);
    if (n == 0) break;  // end of file: a short read is no error
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void writeBytes(File& file, const void* buffer, std::size_t count) {
  check(fileSystem().write(file.handle, buffer, count), "write", file.name);
}

std::size_t readBytesAt(File& file, long byteOffset, void* buffer, std::size_t count) {
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    long n = fileSystem().readAt(file.handle, byteOffset + static_cast<long>(done), bytes + done, count - done);
    check(n, "read", file.name);
    if (n == 0) break;  // end of file: a short read is no error
    done += static_cast<std::size_t>(n);
  }
  return done;
}

long fileSize(File& file) {
  long size = fileSystem().size(file.handle);
  check(size, "size", file.name);
  return size;
}

void closeFile(File& file) {
  if (!isOpen(file)) return;
  int handle = file.handle;
  file.handle = -1;  // closed whatever the outcome, so that no one closes it twice
  check(fileSystem().close(handle), "close", file.name);
}

void eraseFile(std::string_view name) {
  std::string n(name);
  check(fileSystem().erase(n), "erase", n);
}

void eraseIfPossible(std::string_view name) { fileSystem().erase(std::string(name)); }

void abandonFile(File& file) {
  if (isOpen(file)) fileSystem().close(file.handle);
  file.handle = -1;
}

bool readWholeFile(std::string_view name, std::size_t limit, std::string& text) {
  File file;
  openForReading(file, name);
  text.clear();
  char buffer[8192];
  try {
    while (std::size_t got = readBytes(file, buffer, sizeof buffer)) {
      text.append(buffer, got);
      if (text.size() > limit) break;
    }
  } catch (const FileError&) {
    abandonFile(file);  // the read failed: that error is the one to report
    throw;
  }
  closeFile(file);
  return text.size() <= limit;
}

void createOutput(OutputFile& out, std::string_view name) {
  out.used = 0;
  createFile(out.file, name);
}

void append(OutputFile& out, const void* bytes, std::size_t count) {
  const auto* from = static_cast<const char*>(bytes);
  while (count > 0) {
    if (out.used == sizeof out.buffer) flushOutput(out);
    std::size_t n = std::min(count, sizeof out.buffer - out.used);
    std::memcpy(out.buffer + out.used, from, n);
    out.used += n;
    from += n;
    count -= n;
  }
}

void flushOutput(OutputFile& out) {
  if (out.used == 0) return;
  cutBackIfPending(out);
  std::size_t n = out.used;
  out.used = 0;
  writeBytes(out.file, out.buffer, n);
}

void closeOutput(OutputFile& out) {
  if (!isOpen(out.file)) return;
  flushOutput(out);
  closeFile(out.file);
}

void checkFileResult(long result, std::string_view operation, std::string_view name) {
  check(result, operation, std::string(name));
}

void openOutputKept(OutputFile& out, std::string_view name) {
  out.used = 0;
  out.cutBackPending = false;
  out.file.name.assign(name);
  int handle = fileSystem().openForWriting(out.file.name);
  check(handle, "create", out.file.name);
  out.file.handle = handle;
  out.cutBackPending = true;
}

void cutBackIfPending(OutputFile& out) {
  if (!out.cutBackPending) return;
  out.cutBackPending = false;
  check(fileSystem().cutBack(out.file.handle), "truncate", out.file.name);
}

}  // namespace photred
