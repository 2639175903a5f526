// File names as an operator or a command line enters them: the default
// extension, the names the run keeps for its sample files, and whether two
// names are one file.  photred's dialogue and every tool take their names
// through here, so that a name means the same file to all of them.  Nothing
// here touches the console; the file system is asked only through the
// installed FileSystem (platform/files.h).
#pragma once

#include <string>
#include <string_view>

namespace photred {

// makeFileName: a file name as entered, with a default extension where it
// has none.
//
// Given:
//   name       the name as typed or given on the command line
//   extension  the default extension, without its point ("obs", "red")
//
// Returned:
//   `name` unchanged when its last path component (after the last '/')
//   holds a point; otherwise `name`, a point and `extension`.
//
// Notes:
//   1) The name is used whole: never cut, trimmed or changed in case.  A
//      name the system cannot take fails where the file is opened or
//      created ("data.d/night" gives "data.d/night.obs").
std::string makeFileName(std::string_view name, std::string_view extension);

// sameFile: whether two names are one file.
//
// Given:
//   inputName   a name as built by makeFileName
//   outputName  another
//
// Returned:
//   true when the names are equal, or when both name existing files with the
//   same device and inode (./night.obs, dir/../night.obs, a symbolic or hard
//   link, other capitals where the file system ignores them).
//
// Notes:
//   1) A name that does not exist (yet) is one file with another only by
//      being spelt the same: a file about to be created cannot be the input.
bool sameFile(const std::string& inputName, const std::string& outputName);

// namesSampleFile: whether a name is one of photred's sample files.
//
// Given:
//   name  a name as built by makeFileName
//
// Returned:
//   true when its last path component is SKYA.TMP, SKYB.TMP or COMP.TMP in
//   any letter case and its folder is the current directory under any
//   spelling (none, "./", "sub/..", the absolute path).
//
// Notes:
//   1) Every filter pass creates these files anew in the current directory
//      and the end of the run erases them: a night or a report under such a
//      name would be overwritten, then erased.
bool namesSampleFile(const std::string& name);

}  // namespace photred
