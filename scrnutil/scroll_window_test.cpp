/*
 * Tests ScrollAndShow and LogWindow on a framed status screen. Each window row, 5 to 20, holds its
 * own letter in its own attribute, so any moved row can be traced back to where it came from.
 * ScrollAndShow is checked for scroll distances and directions, for keeping the cursor and console
 * colours, for text running past the window's edge, and for refusing windows off the frame.
 * LogWindow is compared with a ScrollAndShow reference, one call per line, under random flush
 * points.
 */
#include "scrnutil/scroll_window.h"

#include <random>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "gtest/gtest.h"
#include "scrnutil/frames.h"

namespace vesperton {
namespace {

constexpr int kTop = 5;
constexpr int kLeft = 3;
constexpr int kBottom = 20;
constexpr int kRight = 78;

// The status screen: a double frame in grey on red with a rule under the title row.
Screen FramedScreen() {
  Screen screen;
  // The rule crosses row 4 at column 2, the cell above-left of the test window, and the expected
  // attribute 0x47 of freed rows and text comes from there.
  DrawBox(screen, 2, 2, 23, 79, 1, 7, 4, "");
  DrawRule(screen, 4, 2, 4, 79, 1, 7, 4);
  return screen;
}

// Window row r holds its own letter ('a' for row 5) in its own attribute, so moves show.
std::uint8_t RowLetter(int row) { return static_cast<std::uint8_t>('a' + row - kTop); }
// The attributes 0x15 to 0x24 differ from row to row and from the frame's 0x47, so a moved or
// blanked row shows.
std::uint8_t RowAttribute(int row) { return static_cast<std::uint8_t>(0x10 + row); }

Screen FilledScreen() {
  Screen screen = FramedScreen();
  for (int row = kTop; row <= kBottom; ++row) {
    PutText(screen, std::string(kRight - kLeft + 1, static_cast<char>(RowLetter(row))), row, kLeft,
            RowAttribute(row));
  }
  // Colours 14 on 1 give console attribute 0x1E; every scroll must leave it, and the cursor at
  // 24,7, as they are.
  screen.SetColours(14, 1);
  screen.MoveCursor(24, 7);
  return screen;
}

void ExpectSameCells(const Screen& actual, const Screen& expected) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      ASSERT_EQ(actual.At(row, column), expected.At(row, column)) << row << "," << column;
    }
  }
}

TEST(ScrollAndShowTest, ScrollsWindowAndShowsText) {
  struct Case {
    int lines;
    int direction;
    std::string text;
    // The row each window row 5..20 now holds; 0 for a blank row.
    std::vector<int> from;
  };
  // lines of 0, 16 (the height), 40 and -2 fall outside 1..15 and blank the whole window; 15
  // upward keeps only row 20, which moves to the top.
  const Case cases[] = {
      {1, 1, "Hello", {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0}},
      {1, -1, "Top", {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {3, 1, "", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 0, 0}},
      {3, -1, "x", {0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {15, 1, "last", {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 1, "abc", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {16, 1, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {40, -1, "q", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-2, -1, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << c.lines << " direction " << c.direction);
    Screen screen = FilledScreen();
    Screen expected = FilledScreen();
    for (int row = kTop; row <= kBottom; ++row) {
      const int from = c.from[row - kTop];
      for (int column = kLeft; column <= kRight; ++column) {
        expected.At(row, column) =
            from == 0 ? Cell{' ', 0x47} : Cell{RowLetter(from), RowAttribute(from)};
      }
    }
    // The text goes on the bottom row for an upward scroll and on the top row for a downward one,
    // even when the window was blanked.
    const int text_row = c.direction == 1 ? kBottom : kTop;
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      expected.At(text_row, kLeft + static_cast<int>(i)) =
          Cell{static_cast<std::uint8_t>(c.text[i]), 0x47};
    }

    ScrollAndShow(screen, kTop, kLeft, kBottom, kRight, c.lines, c.direction, c.text);

    ExpectSameCells(screen, expected);
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 7);
    EXPECT_EQ(screen.ConsoleAttribute(), 0x1E);
  }
}

TEST(ScrollAndShowTest, OtherDirectionsChangeNothing) {
  // Directions other than 1 and -1 return before any check, so even a window off the screen throws
  // nothing.
  for (int direction : {0, 2, -2}) {
    SCOPED_TRACE(direction);
    Screen screen = FilledScreen();
    ScrollAndShow(screen, kTop, kLeft, kBottom, kRight, 1, direction, "text");
    ExpectSameCells(screen, FilledScreen());
    // Not even a window that would otherwise be refused is looked at.
    ScrollAndShow(screen, 1, 1, 30, 90, 1, direction, "text");
  }
}

TEST(ScrollAndShowTest, TextIsNotCutAtWindowEdge) {
  Screen screen = FilledScreen();
  const std::string text(78, '#');
  ScrollAndShow(screen, kTop, kLeft, kBottom, kRight, 1, 1, text);
  // 78 characters starting at column 3 reach column 80, past the frame's right edge at column 79,
  // while the frame cell in the row below stays as it was.
  EXPECT_EQ(screen.RowText(20, 3, 80), text);
  EXPECT_EQ(screen.At(20, 79), (Cell{'#', 0x47}));
  EXPECT_EQ(screen.At(21, 2), (Cell{0xBA, 0x47}));
}

TEST(ScrollAndShowTest, RefusesWindowOffTheFrame) {
  struct Case {
    int top, left, bottom, right;
  };
  // These windows start on the frame's row or column, run past the screen's bottom or right side,
  // or have their top after their bottom or their left after their right.
  const Case cases[] = {
      {1, 3, 20, 78}, {5, 1, 20, 78}, {5, 3, 26, 78}, {5, 3, 20, 81}, {6, 3, 5, 78}, {5, 9, 20, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "-" << c.bottom << "," << c.right);
    Screen screen = FilledScreen();
    for (int direction : {1, -1}) {
      try {
        ScrollAndShow(screen, c.top, c.left, c.bottom, c.right, 1, direction, "x");
        ADD_FAILURE() << "no stop";
      } catch (const StopError& error) {
        EXPECT_EQ(error.message(), kIllegalFunctionCall);
        EXPECT_EQ(error.place(), "ScrollAndShow");
      }
    }
    // A refused call leaves the screen as it was, and LogWindow's constructor refuses the same
    // windows.
    ExpectSameCells(screen, FilledScreen());
    EXPECT_THROW(LogWindow(c.top, c.left, c.bottom, c.right), StopError);
  }
}

std::string RandomText(std::mt19937& random, int width) {
  std::uniform_int_distribution<int> length(0, width);
  // Bytes run from 0x01 to 0xFE and lengths from 0 to the window's width, which keeps to Show's
  // width requirement.
  std::uniform_int_distribution<int> byte(0x01, 0xFE);
  std::string text(static_cast<std::size_t>(length(random)), ' ');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

// The log window against one ScrollAndShow per line, compared after every flush.
TEST(LogWindowTest, MatchesScrollAndShowLineByLine) {
  struct Case {
    int top, left, bottom, right;
    int flush_one_in;  // chance of a flush after each line
  };
  // The cases include a one-row window, the whole inside of the frame and a three-by-three window,
  // with a flush chance from one in two to one in forty. The long gaps let more lines pend than
  // the window has rows.
  const Case cases[] = {
      {5, 3, 20, 78, 3},  {5, 3, 20, 78, 40}, {3, 3, 3, 10, 2},
      {2, 2, 24, 79, 30}, {7, 50, 9, 52, 5},
  };
  // A fixed seed makes every run draw the same texts and the same flush points.
  std::mt19937 random(20240611);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "-" << c.bottom << "," << c.right
                                    << " flush 1 in " << c.flush_one_in);
    Screen reference = FilledScreen();
    Screen fast = FilledScreen();
    LogWindow window(c.top, c.left, c.bottom, c.right);
    std::uniform_int_distribution<int> flush(1, c.flush_one_in);
    for (int line = 0; line < 600; ++line) {
      const std::string text = RandomText(random, c.right - c.left + 1);
      ScrollAndShow(reference, c.top, c.left, c.bottom, c.right, 1, 1, text);
      window.Show(text);
      // Show alone marks the window pending: at this point the reference screen has moved and the
      // fast one has not.
      ASSERT_TRUE(window.HasPending());
      if (flush(random) == 1) {
        window.FlushTo(fast);
        ASSERT_FALSE(window.HasPending());
        SCOPED_TRACE(testing::Message() << "after line " << line);
        ExpectSameCells(fast, reference);
        // ExpectSameCells's ASSERT only leaves that helper, so HasFatalFailure is needed to stop
        // the test at the first mismatch.
        if (HasFatalFailure()) return;
      }
    }
    // The last flush brings out the lines shown after the last random flush.
    window.FlushTo(fast);
    ExpectSameCells(fast, reference);
  }
}

// A new window has nothing pending, and flushing it moves no cell.
TEST(LogWindowTest, FlushWithNothingPendingChangesNothing) {
  Screen screen = FilledScreen();
  LogWindow window(kTop, kLeft, kBottom, kRight);
  EXPECT_FALSE(window.HasPending());
  window.FlushTo(screen);
  ExpectSameCells(screen, FilledScreen());
}

}  // namespace
}  // namespace vesperton
