// The run driver's own questions: another report name while the report would
// be the observation file, and the filter loop with its question whether more
// filters are to be reduced.
#include <optional>

#include "platform/console.h"
#include "platform/files.h"
#include "run/filter_pass.h"
#include "run/input.h"
#include "run/settings_dialogue.h"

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

void refuseSameFile(RunState& run, int row) {
  Console& c = console();
  while (sameFile(run.inputName, run.outputName)) {
    c.moveTo(1, row);
    c.clearToEndOfLine();
    c.write("OUTPUT DATA File : " + run.outputName + "\r\n");
    c.write("\aYour INPUT DATA File and OUTPUT DATA File have the same names !!!\r\nPress any key ... \r\n");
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
