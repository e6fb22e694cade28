#include "console/scroll_window.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/stop_error.h"
#include "console/frames.h"
#include "gtest/gtest.h"

namespace vesperton {
namespace {

constexpr int kTop = 5;
constexpr int kLeft = 3;
constexpr int kBottom = 20;
constexpr int kRight = 78;

// The status screen: a double frame in grey on red with a rule under the title row.
Screen FramedScreen() {
  Screen screen;
  DrawBox(screen, {2, 2, 23, 79}, BoxStyle(), {7, 4}, "");
  DrawRule(screen, {4, 2, 4, 79}, RuleStyle(), {7, 4});
  return screen;
}

// Window row r holds its own letter ('a' for row 5) in its own attribute, so moves show.
std::uint8_t RowLetter(int row) { return static_cast<std::uint8_t>('a' + row - kTop); }
std::uint8_t RowAttribute(int row) { return static_cast<std::uint8_t>(0x10 + row); }

Screen FilledScreen() {
  Screen screen = FramedScreen();
  for (int row = kTop; row <= kBottom; ++row) {
    PutText(screen, std::string(kRight - kLeft + 1, static_cast<char>(RowLetter(row))), row, kLeft,
            RowAttribute(row));
  }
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

// The plain way to show one line in the window: every row moves up one, the bottom row is blanked
// and then takes the text, all in the attribute of the cell above-left of the window.
void ScrollUpAndShow(Screen& screen, int top, int left, int bottom, int right,
                     std::string_view text) {
  const std::uint8_t fill = screen.At(top - 1, left - 1).attribute;
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      screen.At(row, column) = screen.At(row + 1, column);
    }
  }
  for (int column = left; column <= right; ++column) screen.At(bottom, column) = Cell{' ', fill};
  PutText(screen, text, bottom, left, fill);
}

TEST(LogWindowTest, ALineScrollsTheWindowUpAndTakesTheFrameColours) {
  Screen screen = FilledScreen();
  Screen expected = FilledScreen();
  for (int row = kTop; row <= kBottom; ++row) {
    for (int column = kLeft; column <= kRight; ++column) {
      expected.At(row, column) = row < kBottom ? Cell{RowLetter(row + 1), RowAttribute(row + 1)}
                                               : Cell{' ', 0x47};  // grey on red, as the frame
    }
  }
  for (int i = 0; i < 5; ++i)
    expected.At(kBottom, kLeft + i) = Cell{static_cast<std::uint8_t>("Hello"[i]), 0x47};

  LogWindow window(kTop, kLeft, kBottom, kRight);
  window.Show("Hello");
  window.FlushTo(screen);

  ExpectSameCells(screen, expected);
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 7);
  EXPECT_EQ(screen.ConsoleAttribute(), 0x1E);
}

TEST(LogWindowTest, RefusesWindowOffTheFrame) {
  struct Case {
    int top, left, bottom, right;
  };
  const Case cases[] = {
      {1, 3, 20, 78}, {5, 1, 20, 78}, {5, 3, 26, 78}, {5, 3, 20, 81}, {6, 3, 5, 78}, {5, 9, 20, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "-" << c.bottom << "," << c.right);
    try {
      LogWindow window(c.top, c.left, c.bottom, c.right);
      ADD_FAILURE() << "no stop";
    } catch (const StopError& error) {
      EXPECT_EQ(error.message(), kIllegalFunctionCall);
      EXPECT_EQ(error.place(), "LogWindow");
    }
  }
}

std::string RandomText(std::mt19937& random, int width) {
  std::uniform_int_distribution<int> length(0, width);
  std::uniform_int_distribution<int> byte(0x01, 0xFE);
  std::string text(static_cast<std::size_t>(length(random)), ' ');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

// The log window against the plain scroll of one line at a time, compared after every flush.
TEST(LogWindowTest, MatchesThePlainScrollLineByLine) {
  struct Case {
    int top, left, bottom, right;
    int flushOneIn;  // chance of a flush after each line
  };
  const Case cases[] = {
      {5, 3, 20, 78, 3},  {5, 3, 20, 78, 40}, {3, 3, 3, 10, 2},
      {2, 2, 24, 79, 30}, {7, 50, 9, 52, 5},
  };
  std::mt19937 random(20240611);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "-" << c.bottom << "," << c.right
                                    << " flush 1 in " << c.flushOneIn);
    Screen reference = FilledScreen();
    Screen fast = FilledScreen();
    LogWindow window(c.top, c.left, c.bottom, c.right);
    std::uniform_int_distribution<int> flush(1, c.flushOneIn);
    for (int line = 0; line < 600; ++line) {
      const std::string text = RandomText(random, c.right - c.left + 1);
      ScrollUpAndShow(reference, c.top, c.left, c.bottom, c.right, text);
      window.Show(text);
      ASSERT_TRUE(window.HasPending());
      if (flush(random) == 1) {
        window.FlushTo(fast);
        ASSERT_FALSE(window.HasPending());
        SCOPED_TRACE(testing::Message() << "after line " << line);
        ExpectSameCells(fast, reference);
        if (HasFatalFailure()) return;
      }
    }
    window.FlushTo(fast);
    ExpectSameCells(fast, reference);
  }
}

TEST(LogWindowTest, FlushWithNothingPendingChangesNothing) {
  Screen screen = FilledScreen();
  LogWindow window(kTop, kLeft, kBottom, kRight);
  EXPECT_FALSE(window.HasPending());
  window.FlushTo(screen);
  ExpectSameCells(screen, FilledScreen());
}

}  // namespace
}  // namespace vesperton
