// The file layer.  FileSystem is the seam: the real side calls POSIX, the
// fake side (tests/support) keeps files in memory and can be told to fail.
// Everything above it uses the checked operations below, which end the run
// with the fatal input/output error report at the first failure, naming the
// operation and the file ("Runtime error 2 at open NIGHT1.obs.").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace photred {

// What identifies a file whatever its name is spelt like.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Raw operations; each returns a negative system error number on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing regular file for reading; a directory gives -EISDIR,
  // any other file that is not a regular one -ENODEV.
  virtual int openForReading(const std::string& name) = 0;
  // Creates (or truncates) a file for writing.
  virtual int create(const std::string& name) = 0;
  // Reads up to `count` bytes; 0 at the end of the file.
  virtual long read(int handle, void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes, or fails.
  virtual long write(int handle, const void* buffer, std::size_t count) = 0;
  // Reads up to `count` bytes from `byteOffset` (from the start of the file)
  // in one call, without moving any file position; 0 at the end of the file.
  virtual long readAt(int handle, long byteOffset, void* buffer, std::size_t count) = 0;
  virtual long size(int handle) = 0;                   // in bytes
  virtual int close(int handle) = 0;
  virtual int erase(const std::string& name) = 0;
  // The identity of an existing file (following links); -ENOENT if none.
  virtual int identify(const std::string& name, FileIdentity& identity) = 0;
};

// The file system in use: the real one in photred, a fake in some tests.
FileSystem& fileSystem();
FileSystem& realFileSystem();
class FileSystemScope {
 public:
  explicit FileSystemScope(FileSystem& fs);
  ~FileSystemScope();
  FileSystemScope(const FileSystemScope&) = delete;
  FileSystemScope& operator=(const FileSystemScope&) = delete;

 private:
  FileSystem* previous_;
};

// An open file and the name it is reported under.
struct File {
  int handle = -1;
  std::string name;
};

bool isOpen(const File& file);
void openForReading(File& file, std::string_view name);
void createFile(File& file, std::string_view name);
// Reads up to `count` bytes; fewer only at the end of the file.
std::size_t readBytes(File& file, void* buffer, std::size_t count);
void writeBytes(File& file, const void* buffer, std::size_t count);
// Reads up to `count` bytes from `byteOffset`; fewer only at the end of the file.
std::size_t readBytesAt(File& file, long byteOffset, void* buffer, std::size_t count);
long fileSize(File& file);  // bytes
void closeFile(File& file);  // closes an open file; does nothing for a closed one
void eraseFile(std::string_view name);
// Erases the file `name` if it can, and says nothing if it cannot (there is
// none, or it may not be erased): what follows reports any real trouble.
void eraseIfPossible(std::string_view name);
// Lets go of an open file without any check, as the end of the process
// would: for a harness that runs photred many times in one process.
void abandonFile(File& file);

// A file written through a fixed buffer, so that records and text reach the
// system in large writes.  Every write of the buffer is checked at once.
struct OutputFile {
  File file;
  std::size_t used = 0;
  char buffer[8192];
};

void createOutput(OutputFile& out, std::string_view name);
void append(OutputFile& out, const void* bytes, std::size_t count);
inline void appendText(OutputFile& out, std::string_view text) { append(out, text.data(), text.size()); }
void flushOutput(OutputFile& out);  // everything appended so far reaches the file
void closeOutput(OutputFile& out);  // flushes, then closes; nothing for a closed file

}  // namespace photred
