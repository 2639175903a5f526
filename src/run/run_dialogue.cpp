// The run driver's own questions: another report name while the report would
// be the observation file, and the filter loop with its question whether more
// filters are to be reduced.
#include "run/run_dialogue.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "run/filter_pass.h"
#include "run/input.h"

namespace photred {

bool sameFile(const std::string& inputName, const std::string& outputName) {
  if (inputName == outputName) return true;
  // Another spelling (./NIGHT.obs, a link, another letter case where the file
  // system ignores it) can only name the input when the output exists.
  FileIdentity input;
  FileIdentity output;
  FileSystem& fs = fileSystem();
  return fs.identify(outputName, output) == 0 && fs.identify(inputName, input) == 0 &&
         input.device == output.device && input.inode == output.inode;
}

bool namesSampleFile(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  auto sameLetters = [&base](std::string_view sampleName) {
    return base.size() == sampleName.size() &&
           std::equal(base.begin(), base.end(), sampleName.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
  };
  if (std::none_of(std::begin(SampleFileNames), std::end(SampleFileNames), sameLetters)) return false;
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? "/" : name.substr(0, slash);
  FileIdentity here;
  FileIdentity there;
  FileSystem& fs = fileSystem();
  return fs.identify(".", here) == 0 && fs.identify(directory, there) == 0 && here.device == there.device &&
         here.inode == there.inode;
}

namespace {

// Why the report may not be written under run.outputName, or nothing.
std::string_view outputConflict(const RunState& run) {
  if (sameFile(run.inputName, run.outputName)) return "Your INPUT DATA File and OUTPUT DATA File have the same names !!!";
  if (namesSampleFile(run.outputName)) return "Your OUTPUT DATA File has the name of a temporary file !!!";
  return {};
}

}  // namespace

void refuseSameFile(RunState& run, int row) {
  Console& c = console();
  for (std::string_view conflict = outputConflict(run); !conflict.empty(); conflict = outputConflict(run)) {
    c.moveTo(1, row);
    c.clearToEndOfLine();
    c.write("OUTPUT DATA File : " + run.outputName + "\r\n");
    c.write("\a");
    c.write(conflict);
    c.write("\r\nPress any key ... \r\n");
    waitForKey();
    c.moveTo(1, row + 2);  // the "Press any key" row
    c.clearToEndOfLine();
    c.moveTo(1, row + 1);  // the warning row
    c.clearToEndOfLine();
    c.write("Enter another OUTPUT DATA File Name [.RED] : ");
    run.outputName = askFileName("red");
    c.moveTo(1, row + 1);
    c.clearToEndOfLine();
  }
}

void runFilterLoop(RunState& run) {
  Console& c = console();
  for (;;) {
    c.clearScreen();
    c.moveTo(1, 1);
    run.chosenFilter = askFilter();
    runFilterPass(run);
    c.write("\r\n\nReduce MORE Filters (y/n) ? ");
    std::optional<std::string> answer = c.readLine();
    if (!answer) {  // the end of the input answers no
      c.write("\r\n");
      return;
    }
    if (!answer->empty() && (answer->front() == 'N' || answer->front() == 'n')) return;
  }
}

}  // namespace photred
