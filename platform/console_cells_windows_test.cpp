#include "platform/console_cells_windows.h"

#include <string>

#include "gtest/gtest.h"

namespace vesperton {
namespace {

constexpr std::uint16_t kPlain = 0x17;  // grey on blue: the user's console colours

ConsoleCells FreshCells() {
  ConsoleCells cells(25, 80, kPlain);
  cells.TakeChangedRows();
  return cells;
}

void ExpectNoChange(ConsoleCells& cells) {
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_GT(changed.first, changed.last) << "rows " << changed.first << "-" << changed.last;
}

// The way the terminal display opens the screen and draws its first cells.
TEST(ConsoleCellsTest, DisplayFrameBecomesCellsWithConsoleAttributes) {
  ConsoleCells cells = FreshCells();
  cells.Apply(
      "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J"
      "\x1b[2;3H\x1b[0;97;46mA\x1b[0;5;93;41m\xe2\x95\x90\xe2\x94\x82");
  EXPECT_EQ(cells.At(2, 3), (ConsoleCell{u'A', 0x3F}));       // bright white on cyan
  EXPECT_EQ(cells.At(2, 4), (ConsoleCell{u'\x2550', 0x4E}));  // bright yellow on red, no blink
  EXPECT_EQ(cells.At(2, 5), (ConsoleCell{u'\x2502', 0x4E}));
  EXPECT_EQ(cells.At(2, 2), (ConsoleCell{u' ', kPlain}));
  EXPECT_EQ(cells.At(1, 1), (ConsoleCell{u' ', kPlain}));
  EXPECT_EQ(cells.At(25, 80), (ConsoleCell{u' ', kPlain}));
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 1);  // the clear
  EXPECT_EQ(changed.last, 25);
}

TEST(ConsoleCellsTest, ColoursMapFromAnsiToPcNumbers) {
  struct Case {
    const char* sgr;
    std::uint16_t attribute;
  };
  const Case cases[] = {
      {"\x1b[0;34;42m", 0x21},               // blue on green: the palettes swap blue and red
      {"\x1b[0;91;47m", 0x7C},               // bright red on grey
      {"\x1b[0;36;40m", 0x03},               // cyan on black
      {"\x1b[0;5;30;45m", 0x50},             // black on magenta, blink left out
      {"\x1b[0;31;44m\x1b[0m", kPlain},      // reset: the console's own colours
      {"\x1b[0;31;44m\x1b[m", kPlain},       // an omitted parameter is 0
      {"\x1b[0;93;41m\x1b[39m", 0x47},       // default foreground only
      {"\x1b[0;93;41m\x1b[49m", 0x1E},       // default background only
      {"\x1b[0;33;46m\x1b[1;4;7m", 0x36},    // bold, underline, reverse: not the display's, ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sgr)));
    ConsoleCells cells = FreshCells();
    std::string frame = c.sgr;
    frame += "x";
    cells.Apply(frame);
    EXPECT_EQ(cells.At(1, 1), (ConsoleCell{u'x', c.attribute}));
  }
}

// Autowrap is off while the display lives: the last cell of the last row is written without
// anything moving, and text that runs past the edge stays on its row.
TEST(ConsoleCellsTest, TextNeverWrapsOrScrolls) {
  ConsoleCells cells = FreshCells();
  cells.Apply("\x1b[25;79HABC\x1b[3;80HZ");
  EXPECT_EQ(cells.At(25, 79).character, u'A');
  EXPECT_EQ(cells.At(25, 80).character, u'C');
  EXPECT_EQ(cells.At(3, 80).character, u'Z');
  EXPECT_EQ(cells.At(4, 1).character, u' ');
  EXPECT_EQ(cells.At(1, 1).character, u' ');
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 3);
  EXPECT_EQ(changed.last, 25);
  ExpectNoChange(cells);
}

TEST(ConsoleCellsTest, CursorMovesStayInsideTheWindow) {
  struct Case {
    const char* move;
    int row;
    int column;
  };
  const Case cases[] = {
      {"\x1b[H", 1, 1},        {"\x1b[0;0H", 1, 1},  {"\x1b[7H", 7, 1},
      {"\x1b[99;99H", 25, 80}, {"\x1b[;12H", 1, 12}, {"\x1b[12;34f", 12, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.move)));
    ConsoleCells cells = FreshCells();
    std::string frame = "\x1b[10;10H";
    frame += c.move;
    frame += "#";
    cells.Apply(frame);
    EXPECT_EQ(cells.At(c.row, c.column).character, u'#');
  }
}

TEST(ConsoleCellsTest, ModesAndUnknownSequencesShowNothing) {
  ConsoleCells cells = FreshCells();
  cells.Apply("\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[?1049h\x1b[?25l\x1b[?7l");
  ExpectNoChange(cells);
  cells.Apply("\x1b[5;1H\x1b[1K\x1b[3AX\x1b[");  // erase-in-line and up are not ours: skipped
  EXPECT_EQ(cells.At(5, 1).character, u'X');
  EXPECT_EQ(cells.At(5, 2).character, u' ');
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 5);
  EXPECT_EQ(changed.last, 5);
}

TEST(ConsoleCellsTest, ClearFillsWithTheCurrentColours) {
  ConsoleCells cells = FreshCells();
  cells.Apply("\x1b[4;4Hq\x1b[0;37;41m\x1b[2J");
  EXPECT_EQ(cells.At(4, 4), (ConsoleCell{u' ', 0x47}));
  EXPECT_EQ(cells.At(25, 80), (ConsoleCell{u' ', 0x47}));
  cells.Apply("r");  // the cursor is where it was
  EXPECT_EQ(cells.At(4, 5), (ConsoleCell{u'r', 0x47}));
}

TEST(ConsoleCellsTest, EachGlyphIsOneCellAndBadBytesShowAsQuestionMarks) {
  ConsoleCells cells = FreshCells();
  // smiley, shade, a stray continuation byte, a cut sequence, a non-BMP character, then 'k'
  cells.Apply("\xe2\x98\xba\xe2\x96\x91\x80\xe2\x96k\xf0\x9f\x98\x80k");
  const std::u16string expected = u"\x263A\x2591???k?k";
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells.At(1, 1 + i).character, expected[static_cast<std::size_t>(i)]);
  }
}

TEST(ConsoleCellsTest, ResizeStartsBlankWithEveryRowChanged) {
  ConsoleCells cells = FreshCells();
  cells.Apply("\x1b[2;2HX");
  cells.Resize(10, 40);
  EXPECT_EQ(cells.rows(), 10);
  EXPECT_EQ(cells.columns(), 40);
  EXPECT_EQ(cells.At(2, 2), (ConsoleCell{u' ', kPlain}));
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 1);
  EXPECT_EQ(changed.last, 10);
  cells.Apply("\x1b[25;80HY");
  EXPECT_EQ(cells.At(10, 40).character, u'Y');
}

}  // namespace
}  // namespace vesperton
