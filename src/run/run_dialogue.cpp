// The run driver's own questions: another report name while the report would
// be the observation file, and the filter loop with its question whether more
// filters are to be reduced.
#include "run/run_dialogue.h"

#include <optional>
#include <string_view>

#include "entry/file_names.h"
#include "platform/console.h"
#include "run/filter_pass.h"
#include "run/input.h"

namespace photred {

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
