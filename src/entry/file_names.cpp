// File names as entered: the default extension, the sample files' names and
// the same-file test, over the installed FileSystem.
#include "entry/file_names.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/files.h"
#include "sky/sample_file.h"

namespace photred {
namespace {

// An inode number is unique only within its device, so both fields must match.
bool sameIdentity(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }

// True when both names exist and are one file.
bool oneExistingFile(const std::string& a, const std::string& b) {
  FileIdentity first;
  FileIdentity second;
  FileSystem& fs = fileSystem();
  // A nonzero result from either lookup ends the chain, so an identity that was not obtained is
  // never compared and the answer is false.
  return fs.identify(a, first) == 0 && fs.identify(b, second) == 0 && sameIdentity(first, second);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::toupper is undefined for negative values other than EOF, which a plain char may
           // hold, hence the casts.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string makeFileName(std::string_view name, std::string_view extension) {
  std::size_t slash = name.find_last_of('/');
  // Only the part after the last slash is searched for a dot: "night.d/run" still gains the
  // extension, while "run." stays as it is.
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string result(name);
  if (last.find('.') == std::string_view::npos) {
    result.push_back('.');
    result.append(extension);
  }
  return result;
}

bool sameFile(const std::string& inputName, const std::string& outputName) {
  // Equal spellings match even when no such file exists yet; different spellings match only
  // through an existing file.
  return inputName == outputName || oneExistingFile(outputName, inputName);
}

bool namesSampleFile(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
  auto isBase = [base](std::string_view sampleName) { return equalIgnoringCase(base, sampleName); };
  if (std::none_of(std::begin(SampleFileNames), std::end(SampleFileNames), isBase)) return false;
  if (slash == std::string::npos) return true;
  // For "/name" the substring would be empty, so the root is passed instead; "./name" gives "."
  // and matches.
  return oneExistingFile(".", slash == 0 ? "/" : name.substr(0, slash));
}

}  // namespace photred
