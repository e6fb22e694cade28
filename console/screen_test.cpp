/*
 * Tests Screen cell by cell: the default state, the attribute byte built from the console colours,
 * and Clear. They also cover WriteAtCursor storing raw bytes, wrapping and scrolling, RowText
 * slices, and version() rising on every mutator. Most checks compare whole Cell values, so both
 * the character and the attribute must match.
 */
#include "console/screen.h"

#include <functional>
#include <string>

#include "gtest/gtest.h"

namespace vesperton {
namespace {

// Writes the letter of each row ('A' for row 1) into its first column, so moved rows can be told
// apart.
void LetterRows(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.At(row, 1).character = static_cast<std::uint8_t>('A' + row - 1);
  }
}

TEST(ScreenTest, FreshScreenIsBlankGreyOnBlackWithCursorHome) {
  Screen screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // A default Cell is a blank in grey on black (0x07), so an untouched screen needs no Clear.
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 0x07})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenTest, ConsoleAttributeFromColours) {
  struct Case {
    int foreground;
    int background;
    int attribute;
  };
  // Foregrounds 16 to 31 blink (bit 7); a background above 7 keeps only its low three bits.
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F}, {14, 4, 0x4E}, {0, 7, 0x70},
      {16, 0, 0x80}, {31, 1, 0x9F}, {23, 4, 0xC7}, {12, 9, 0x1C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fg " << c.foreground << " bg " << c.background);
    Screen screen;
    screen.SetColours(c.foreground, c.background);
    // Each case gets a fresh Screen, so no colours carry over from the previous case.
    EXPECT_EQ(screen.ConsoleAttribute(), c.attribute);
  }
}

TEST(ScreenTest, ClearFillsWithConsoleColoursAndHomesCursor) {
  Screen screen;
  screen.SetColours(14, 1);
  screen.MoveCursor(10, 10);
  screen.WriteAtCursor("junk");
  screen.Clear();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // 0x1E is background 1 times 16 plus foreground 14. Clear also wiped "junk", whatever
      // colours it was written in.
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 0x1E})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenTest, WriteStoresControlBytesAsGlyphs) {
  Screen screen;
  screen.SetColours(10, 2);
  screen.MoveCursor(3, 5);
  // The explicit length keeps the embedded NUL byte, which a plain C-string constructor would
  // treat as the end.
  screen.WriteAtCursor(std::string("\x07\x0A\x0D\x00\xFF", 5));
  // The attribute is 2*16 + 10 = 0x2A. The bytes 0x07, 0x0A and 0x0D land as glyphs and move the
  // cursor one column each.
  EXPECT_EQ(screen.At(3, 5), (Cell{0x07, 0x2A}));
  EXPECT_EQ(screen.At(3, 6), (Cell{0x0A, 0x2A}));
  EXPECT_EQ(screen.At(3, 7), (Cell{0x0D, 0x2A}));
  EXPECT_EQ(screen.At(3, 8), (Cell{0x00, 0x2A}));
  EXPECT_EQ(screen.At(3, 9), (Cell{0xFF, 0x2A}));
  // Cells on either side of the write keep the default attribute, so nothing outside the text was
  // touched.
  EXPECT_EQ(screen.At(3, 4), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.At(3, 10), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.At(4, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 10);
}

TEST(ScreenTest, WriteWrapsToNextRow) {
  Screen screen;
  screen.MoveCursor(2, 79);
  screen.WriteAtCursor("ABCD");
  // Column 78 is left blank; 'A' and 'B' fill 79 and 80 before the wrap.
  EXPECT_EQ(screen.RowText(2, 78, 80), " AB");
  EXPECT_EQ(screen.RowText(3, 1, 3), "CD ");
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(ScreenTest, WritePastLastCellScrollsWholeScreenUp) {
  Screen screen;
  LetterRows(screen);
  screen.SetColours(15, 1);
  screen.MoveCursor(25, 79);
  screen.WriteAtCursor("xyz");

  // Trace: 'x' goes to (25, 79) and 'y' to (25, 80), then the wrap past row 25 scrolls. So 'A' is
  // gone, row 1 holds 'B', and 'z' lands at (25, 1).
  EXPECT_EQ(screen.At(1, 1).character, 'B');
  EXPECT_EQ(screen.At(23, 1).character, 'X');
  EXPECT_EQ(screen.At(24, 1).character, 'Y');
  EXPECT_EQ(screen.RowText(24, 79, 80), "xy");
  EXPECT_EQ(screen.At(24, 80).attribute, 0x1F);
  // Moved cells keep their own attribute, so the letter from LetterRows stays 0x07 while 'x' and
  // 'y' carry 0x1F.
  EXPECT_EQ(screen.At(24, 1).attribute, 0x07);
  EXPECT_EQ(screen.At(25, 1), (Cell{'z', 0x1F}));
  for (int column = 2; column <= Screen::kColumns; ++column) {
    // The rest of the bottom row is the blank fill of the scroll, in the console colours 0x1F.
    ASSERT_EQ(screen.At(25, column), (Cell{' ', 0x1F})) << column;
  }
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(ScreenTest, FillingLastCellScrollsAndLeavesCursorAtStartOfBottomRow) {
  Screen screen;
  LetterRows(screen);
  screen.MoveCursor(25, 80);
  screen.WriteAtCursor("q");
  // Filling the very last cell scrolls at once, so 'q' ends up on row 24 and the new bottom row is
  // empty.
  EXPECT_EQ(screen.At(24, 1).character, 'Y');
  EXPECT_EQ(screen.At(24, 80).character, 'q');
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenTest, RowTextReadsCharactersOnly) {
  Screen screen;
  screen.MoveCursor(7, 1);
  screen.WriteAtCursor("Hello");
  EXPECT_EQ(screen.RowText(7), "Hello" + std::string(75, ' '));
  EXPECT_EQ(screen.RowText(7, 2, 4), "ell");
}

TEST(ScreenTest, EveryMutationBumpsVersion) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> mutate;
  };
  const Case cases[] = {
      {"SetColours", [](Screen& s) { s.SetColours(1, 2); }},
      {"Clear", [](Screen& s) { s.Clear(); }},
      {"MoveCursor", [](Screen& s) { s.MoveCursor(5, 5); }},
      {"WriteAtCursor", [](Screen& s) { s.WriteAtCursor("a"); }},
      {"MarkChanged", [](Screen& s) { s.MarkChanged(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    const std::uint64_t before = screen.version();
    c.mutate(screen);
    // Only a rise is checked, not an increase of exactly one.
    EXPECT_GT(screen.version(), before);
  }
}

}  // namespace
}  // namespace vesperton
