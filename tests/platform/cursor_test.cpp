// Cursor bookkeeping for consoles that cannot ask the screen.
#include <gtest/gtest.h>

#include "platform/console.h"

namespace photred {
namespace {

TEST(CursorTracker, FollowsControlsWrapsAndScrolls) {
  CursorTracker t;
  t.advance("abc");
  EXPECT_EQ(t.column, 4);
  t.advance("\a");
  EXPECT_EQ(t.column, 4);
  t.advance("\r\n");
  EXPECT_EQ(t.column, 1);
  EXPECT_EQ(t.row, 2);
  t.advance(std::string(80, 'x'));  // a full row leaves a pending wrap
  EXPECT_EQ(t.row, 2);
  t.advance("\r\n");
  EXPECT_EQ(t.row, 3);
  t.advance(std::string(81, 'x'));
  EXPECT_EQ(t.row, 4);
  EXPECT_EQ(t.column, 2);
  t.moveTo(1, 25);
  t.advance("\n\n");
  EXPECT_EQ(t.row, 25);  // the screen scrolls, the cursor stays on the last row
  t.moveTo(0, 99);
  EXPECT_EQ(t.column, 1);
  EXPECT_EQ(t.row, 25);
}

}  // namespace
}  // namespace photred
