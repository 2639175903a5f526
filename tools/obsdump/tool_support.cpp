// The tools' console and start.
#include "tool_support.h"

#include <cstdio>
#include <cstring>

#include "platform/run_end.h"

namespace photred {

void ToolConsole::write(std::string_view text) {
  cursor_.advance(text);
  for (char c : text) {
    if (c != '\r' && c != '\a') std::fputc(c, stderr);
  }
}

void ToolConsole::flush() { std::fflush(stderr); }

int toolMain(int argc, char** argv, const char* name, const char* usage,
             const std::function<int(int argc, char** argv)>& body) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  ToolConsole errors;
  ConsoleScope scope(errors);
  try {
    return body(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", name, e.message.c_str(), usage);
    return 2;
  } catch (const RunEnded& ended) {
    return ended.status;
  }
}

}  // namespace photred
