// The installed console and the cursor bookkeeping shared by the consoles.
#include "platform/console.h"

#include <algorithm>
#include <cstdlib>

namespace photred {
namespace {
Console* installed = nullptr;
}

Console& console() {
  if (installed == nullptr) std::abort();  // a program without a console is a programming error
  return *installed;
}

ConsoleScope::ConsoleScope(Console& c) : previous_(installed) { installed = &c; }
ConsoleScope::~ConsoleScope() { installed = previous_; }

void CursorTracker::lineFeed() {
  if (row < rows) ++row;  // at the last row the screen scrolls and the cursor stays
}

void CursorTracker::advance(std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '\r': column = 1; break;
      case '\n': lineFeed(); break;
      case '\a': break;
      default:
        if (column > columns) {  // pending wrap: the previous character filled the row
          column = 1;
          lineFeed();
        }
        ++column;
        break;
    }
  }
}

void CursorTracker::moveTo(int newColumn, int newRow) {
  column = std::clamp(newColumn, 1, columns);
  row = std::clamp(newRow, 1, rows);
}

}  // namespace photred
