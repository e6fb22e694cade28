/*
 * Tests ShowText placement: a fixed start column, centring on column 40 or on -column, wrapping
 * through the cursor, and the range check. Text is built from distinct neighbouring letters, so an
 * off-by-one start shows up in the row slice.
 */
#include "console/show_text.h"

#include <string>

#include "base/stop_error.h"
#include "gtest/gtest.h"

namespace vesperton {
namespace {

// A text whose characters differ from their neighbours, so a shifted placement shows.
std::string Letters(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

TEST(ShowTextTest, PlacesTextAtGivenOrCentredColumn) {
  struct Case {
    int row;
    int column;
    int length;
    int firstColumn;
  };
  // Centred starts are centre minus length / 2 in integer division. For example, 40 - 23/2 = 29,
  // 40 - 79/2 = 1, and with column -60 and 10 letters, 60 - 5 = 55.
  const Case cases[] = {
      {5, 0, 23, 29}, {5, 0, 36, 22},  {5, -40, 4, 38}, {5, 0, 1, 40},
      {5, 0, 2, 39},  {5, 0, 78, 1},   {5, 0, 79, 1},   {5, -60, 10, 55},
      {1, 10, 5, 10}, {25, 10, 5, 10}, {24, 80, 1, 80}, {12, -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " column " << c.column << " length " << c.length);
    Screen screen;
    ShowText(screen, c.row, c.column, 14, 1, Letters(c.length));
    const int lastColumn = c.firstColumn + c.length - 1;
    EXPECT_EQ(screen.RowText(c.row, c.firstColumn, lastColumn), Letters(c.length));
    for (int column = c.firstColumn; column <= lastColumn; ++column) {
      ASSERT_EQ(screen.At(c.row, column).attribute, 0x1E) << column;
    }
    if (c.firstColumn > 1) {
      // The neighbours stay default grey on black, so only the text cells took the new colours.
      EXPECT_EQ(screen.At(c.row, c.firstColumn - 1), (Cell{' ', 0x07}));
    }
    if (lastColumn < 80) {
      EXPECT_EQ(screen.At(c.row, lastColumn + 1), (Cell{' ', 0x07}));
    }
    EXPECT_EQ(screen.foreground(), 14);
    EXPECT_EQ(screen.background(), 1);
  }
}

TEST(ShowTextTest, EmptyTextOnlyMovesCursorAndSetsColours) {
  Screen screen;
  ShowText(screen, 9, 0, 12, 3, "");
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 40);
  // An empty text still sets the colours (3*16 + 12 = 0x3C) and moves the cursor to the centre
  // column.
  EXPECT_EQ(screen.ConsoleAttribute(), 0x3C);
  EXPECT_EQ(screen.RowText(9), std::string(80, ' '));
}

TEST(ShowTextTest, LongTextWrapsThroughTheCursor) {
  Screen screen;
  ShowText(screen, 3, 75, 7, 0, "0123456789");
  // The text starting at column 75 has six cells left on row 3, and the remaining four wrap to row
  // 4.
  EXPECT_EQ(screen.RowText(3, 75, 80), "012345");
  EXPECT_EQ(screen.RowText(4, 1, 5), "6789 ");
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST(ShowTextTest, StopsOffScreenAfterSettingColoursOnly) {
  struct Case {
    int row;
    int column;
    int length;
  };
  // Other failing starts include length 80 centred on 40, which gives 40 - 40 = 0, and column -81
  // with empty text, which gives 81, beyond column 80.
  const Case cases[] = {
      {5, -1, 3},  // centred on column 1: starts at 0
      {5, -1, 2}, {5, 0, 80}, {5, 0, 81},  {0, 1, 1},     {26, 1, 1},
      {-3, 0, 4}, {5, 81, 1}, {5, -81, 0}, {5, -90, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " column " << c.column << " length " << c.length);
    Screen screen;
    screen.MoveCursor(2, 3);
    try {
      ShowText(screen, c.row, c.column, 15, 4, Letters(c.length));
      ADD_FAILURE() << "no stop";
    } catch (const StopError& error) {
      EXPECT_EQ(error.message(), kIllegalFunctionCall);
      EXPECT_EQ(error.place(), "ShowText");
    }
    // The colours are set before the range check, so even a refused call leaves 15 on 4 (0x4F) as
    // the console colours.
    EXPECT_EQ(screen.ConsoleAttribute(), 0x4F);
    // The cursor and all cells are left as they were, so the refusal happens before any write.
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 3);
    for (int row = 1; row <= Screen::kRows; ++row) {
      ASSERT_EQ(screen.RowText(row), std::string(80, ' ')) << row;
    }
  }
}

}  // namespace
}  // namespace vesperton
