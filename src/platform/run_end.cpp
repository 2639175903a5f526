// The fatal input/output error report on the console, and the end of input.
#include "platform/run_end.h"

#include "platform/console.h"

namespace photred {

int showFatalError(const FileError& error) {
  Console& c = console();
  if (c.column() != 1) c.write("\r\n");
  c.write(fileErrorText(error) + "\r\n" + fileErrorWords(error) + "\r\n");
  c.flush();
  return error.errorNumber;
}

void inputEnded() { throw InputEnded{}; }

}  // namespace photred
