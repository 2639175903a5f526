// Console input routines.
#include "run/input.h"

#include "platform/console.h"
#include "platform/run_end.h"

namespace photred {

void flushKeys() {
  Console& c = console();
  while (c.keyWaiting()) c.readKey();
}

std::string makeFileName(std::string_view name, std::string_view extension) {
  std::size_t slash = name.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string result(name);
  if (last.find('.') == std::string_view::npos) {
    result.push_back('.');
    result.append(extension);
  }
  return result;
}

std::string askFileName(std::string_view extension) {
  flushKeys();
  std::optional<std::string> line = console().readLine();
  if (!line) inputEnded();
  return makeFileName(*line, extension);
}

}  // namespace photred
