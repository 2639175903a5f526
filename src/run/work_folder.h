// The working folder (the current directory), where every filter pass makes
// the sample files SKYA.TMP, SKYB.TMP and COMP.TMP.  Before a run creates
// anything it takes the folder's lock, so that two runs started in one folder
// never read each other's sample files (a second run waits, saying so), and
// it proves that it can create and erase files there, so that a folder that
// cannot take the sample files is refused before the first question rather
// than after the whole dialogue.
#pragma once

#include "platform/files.h"

namespace photred {

// Given `folder`, closed (or still holding the lock of an earlier run in
// this process, which is let go of first).
// Returned: `folder` open on the working folder and holding its exclusive
// lock until the run lets go of it (releaseWorkFolder) or the process ends.
// While another process holds the lock, says once on the console which run
// that is and waits until it is free; Ctrl-C ends the wait as it ends any
// other.  Where the folder cannot be locked at all (a file system without
// locks), says so on one line and goes on without the lock, `folder` closed.
void lockWorkFolder(File& folder);

// Lets go of the lock taken by lockWorkFolder, if any; nothing is checked.
void releaseWorkFolder(File& folder);

// Creates a probe file of a name no file has in the working folder and
// erases it at once.  Ends the run, with a line that names the folder and
// then the fatal input/output error report of the create (or of its close
// or erase), when the folder does not allow it.
void proveWorkFolderWritable();

// lockWorkFolder, then proveWorkFolderWritable: what a run does right after
// the file names, before it creates anything else.
void takeWorkFolder(File& folder);

// Lets go of the working folder's lock when it ends: the lock belongs to one
// run, also in a process that runs photred many times.
class WorkFolderRelease {
 public:
  explicit WorkFolderRelease(File& folder) : folder_(folder) {}
  ~WorkFolderRelease() { releaseWorkFolder(folder_); }
  WorkFolderRelease(const WorkFolderRelease&) = delete;
  WorkFolderRelease& operator=(const WorkFolderRelease&) = delete;

 private:
  File& folder_;
};

}  // namespace photred
