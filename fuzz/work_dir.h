// A private working directory for a fuzz target, made once under the
// system's temporary directory and removed when the process ends normally.
// It is current only while one input runs, so that libFuzzer's own files
// (the corpus, crash artifacts) stay where the command line names them.
#pragma once

namespace photred::fuzz {

// While it lives, the private directory is current; at its end the
// directory is emptied of what the input left and the previous one is
// current again.
class InPrivateDirectory {
 public:
  InPrivateDirectory();
  ~InPrivateDirectory();
  InPrivateDirectory(const InPrivateDirectory&) = delete;
  InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

 private:
  int previous_;  // descriptor of the directory to return to
};

}  // namespace photred::fuzz
