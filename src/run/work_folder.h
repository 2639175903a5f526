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

// lockWorkFolder: takes the exclusive lock of the working folder, waiting
// while another process holds it.
//
// Given:
//   folder  closed, or still holding the lock of an earlier run in this
//           process (let go of first)
//
// Returned:
//   folder  open on the working folder and holding its lock until
//           releaseWorkFolder or the end of the process; closed where the
//           folder cannot be locked at all
//
// Notes:
//   1) While another process holds the lock, two rows say once that another
//      photred run (its process number, where it can be learnt) is using
//      the sample files of this folder; then the run waits until the lock is
//      free.  Ctrl-C ends the wait as it ends any other.
//   2) Where the folder cannot be opened or locked (a file system without
//      locks), one warning row says so and the run goes on without the lock.
void lockWorkFolder(File& folder);

// releaseWorkFolder: lets go of the lock taken by lockWorkFolder, if any;
// nothing is checked.
void releaseWorkFolder(File& folder);

// proveWorkFolderWritable: creates a probe file in the working folder under
// a name no file has there (photred-probe.tmp, else photred-probe-1.tmp, and
// so on) and erases it at once.
//
// Throws:
//   FileError "create", "close" or "erase" of the probe, after a row that
//   names the folder ("photred cannot make its sample files in FOLDER:"),
//   when the folder does not allow it.
void proveWorkFolderWritable();

// takeWorkFolder: lockWorkFolder, then proveWorkFolderWritable: what a run
// does right after the file names, before it creates anything else.
//
// Throws:
//   FileError as proveWorkFolderWritable.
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
