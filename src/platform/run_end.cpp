// The fatal input/output error report.
#include "platform/run_end.h"

#include <cerrno>
#include <string>

#include "platform/console.h"

namespace photred {

void fatalIoError(int errorNumber, std::string_view operation, std::string_view fileName) {
  if (errorNumber <= 0) errorNumber = EIO;
  Console& c = console();
  if (c.column() != 1) c.write("\r\n");
  std::string text = "Runtime error " + std::to_string(errorNumber) + " at ";
  text.append(operation);
  text.push_back(' ');
  text.append(fileName);
  text.append(".\r\n");
  c.write(text);
  c.flush();
  throw RunEnded{errorNumber};
}

void inputEnded() { throw InputEnded{}; }

}  // namespace photred
