#include "platform/console_cells_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/colour_text.h"
#include "platform/terminal_display.h"

namespace vesperton {
namespace {

constexpr std::uint16_t kPlain = 0x17;  // grey on blue: the user's console colours

TEST(ConsoleCellOfTest, GlyphAndColoursWithoutBlink) {
  struct Case {
    Cell cell;
    bool colour;
    ConsoleCell shown;
  };
  const Case cases[] = {
      {{0xC9, 0x1F}, true, {u'\x2554', 0x1F}},     // bright white on blue, double corner
      {{'A', 0x8C}, true, {u'A', 0x0C}},           // blink has no console attribute
      {{0x03, 0xCE}, true, {u'\x2665', 0x4E}},     // nor has it beside a background
      {{0x1B, 0x07}, true, {u'\x2190', 0x07}},     // an escape byte is its arrow glyph
      {{0x00, 0x70}, true, {u' ', 0x70}},          // black on grey
      {{0xCD, 0x4E}, false, {u'\x2550', kPlain}},  // NO_COLOR: the console's own colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.cell.character}
                                    << " attribute 0x" << int{c.cell.attribute});
    EXPECT_EQ(ConsoleCellOf(c.cell, c.colour, kPlain), c.shown);
  }
}

ConsoleCells FreshCells() {
  ConsoleCells cells(25, 80, kPlain);
  cells.TakeChangedRows();
  return cells;
}

TEST(ConsoleCellsTest, StartsBlankWithEveryRowChanged) {
  ConsoleCells cells(25, 80, kPlain);
  EXPECT_EQ(cells.At(1, 1), (ConsoleCell{u' ', kPlain}));
  EXPECT_EQ(cells.At(25, 80), (ConsoleCell{u' ', kPlain}));
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 1);
  EXPECT_EQ(changed.last, 25);
}

TEST(ConsoleCellsTest, ChangedRowsSpanTheCellsPut) {
  struct Case {
    std::vector<std::pair<int, int>> places;  // row, column
    int first;
    int last;
  };
  const Case cases[] = {
      {{{5, 1}}, 5, 5},
      {{{7, 80}, {3, 2}}, 3, 7},
      {{{25, 80}, {1, 1}}, 1, 25},
      {{{26, 1}, {1, 81}, {0, 5}}, 1, 0},  // outside the window: left out
      {{}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.places.size() << " cells, rows " << c.first << "-" << c.last);
    ConsoleCells cells = FreshCells();
    for (const auto& [row, column] : c.places) cells.Put(row, column, ConsoleCell{u'#', 0x4E});
    const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
    EXPECT_EQ(changed.first, c.first);
    EXPECT_EQ(changed.last, c.last);
    for (const auto& [row, column] : c.places) {
      if (row >= 1 && row <= 25 && column >= 1 && column <= 80) {
        EXPECT_EQ(cells.At(row, column), (ConsoleCell{u'#', 0x4E}));
      }
    }
    const ConsoleCells::RowSpan again = cells.TakeChangedRows();
    EXPECT_GT(again.first, again.last) << "taken twice";
  }
}

TEST(ConsoleCellsTest, PuttingWhatIsThereChangesNothing) {
  ConsoleCells cells = FreshCells();
  cells.Put(4, 4, ConsoleCell{u' ', kPlain});
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_GT(changed.first, changed.last);
}

TEST(ConsoleCellsTest, ResizeStartsBlankWithEveryRowChanged) {
  ConsoleCells cells = FreshCells();
  cells.Put(2, 2, ConsoleCell{u'X', 0x1F});
  cells.Resize(10, 40);
  EXPECT_EQ(cells.rows(), 10);
  EXPECT_EQ(cells.columns(), 40);
  EXPECT_EQ(cells.At(2, 2), (ConsoleCell{u' ', kPlain}));
  const ConsoleCells::RowSpan changed = cells.TakeChangedRows();
  EXPECT_EQ(changed.first, 1);
  EXPECT_EQ(changed.last, 10);
  cells.Put(10, 40, ConsoleCell{u'Y', 0x1F});
  EXPECT_EQ(cells.At(10, 40).character, u'Y');
}

// The drawing on a real console, read back with ReadConsoleOutputW. Wine gives a program a
// console only when it runs on a terminal: the suite's run with pipes skips these, and the
// WindowsConsoleDrawing test runs them once more on a pseudo-terminal, where
// VESPERTON_CONSOLE_REQUIRED makes a missing console a failure.
class ConsoleDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (OpenActiveBuffer() != INVALID_HANDLE_VALUE) return;
    if (std::getenv("VESPERTON_CONSOLE_REQUIRED") != nullptr) {
      FAIL() << "no console, error " << GetLastError();
    }
    GTEST_SKIP() << "no console: runs on a terminal only";
  }
  void TearDown() override {
    for (HANDLE handle : opened_) CloseHandle(handle);
  }

  // The screen buffer the console window shows now.
  HANDLE OpenActiveBuffer() {
    const HANDLE buffer =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (buffer == INVALID_HANDLE_VALUE) return buffer;
    opened_.push_back(buffer);
    return GetConsoleScreenBufferInfo(buffer, &info) ? buffer : INVALID_HANDLE_VALUE;
  }

  // A descriptor of its own for a console handle, as the programs' standard output is one.
  static int DescriptorOf(HANDLE console) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_WRONLY | _O_BINARY);
  }

  // Row `row` (0-based) of a buffer from column 0 on, `columns` cells.
  static std::vector<ConsoleCell> ReadRow(HANDLE buffer, int row, int columns) {
    std::vector<CHAR_INFO> got(static_cast<std::size_t>(columns));
    SMALL_RECT region{0, static_cast<SHORT>(row), static_cast<SHORT>(columns - 1),
                      static_cast<SHORT>(row)};
    EXPECT_TRUE(ReadConsoleOutputW(buffer, got.data(), COORD{static_cast<SHORT>(columns), 1},
                                   COORD{0, 0}, &region))
        << "row " << row;
    std::vector<ConsoleCell> cells;
    for (const CHAR_INFO& cell : got) {
      cells.push_back(ConsoleCell{static_cast<char16_t>(cell.Char.UnicodeChar),
                                  static_cast<std::uint16_t>(cell.Attributes & 0xFF)});
    }
    return cells;
  }

  static std::uint16_t AttributeOf(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer, &info);
    return info.wAttributes;
  }

  // A fresh buffer of 80 columns for the text written in the flow, the cursor at its start.
  HANDLE NewTextBuffer() {
    const HANDLE buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    EXPECT_NE(buffer, INVALID_HANDLE_VALUE);
    opened_.push_back(buffer);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer, &info);
    EXPECT_EQ(info.dwSize.X, 80) << "the expected rows assume 80 columns";
    SetConsoleCursorPosition(buffer, COORD{0, 0});
    return buffer;
  }

  std::vector<HANDLE> opened_;
};

// Every cell of the top left 25 x 80 of the display's buffer, worked out from the screen's
// cells: the glyph of the byte, the attribute without its blink bit.
TEST_F(ConsoleDrawingTest, DisplayDrawsTheScreenCellsIntoItsOwnBuffer) {
  const HANDLE user = OpenActiveBuffer();
  CHAR_INFO marker{};
  marker.Char.UnicodeChar = L'M';
  marker.Attributes = 0x2E;
  SMALL_RECT corner{0, 0, 0, 0};
  ASSERT_TRUE(WriteConsoleOutputW(user, &marker, COORD{1, 1}, COORD{0, 0}, &corner));
  const int fd = DescriptorOf(user);
  ASSERT_GE(fd, 0);

  Screen screen;
  screen.At(1, 1) = Cell{0xC9, 0x1F};
  screen.At(1, 2) = Cell{0xCD, 0x1F};
  screen.At(12, 40) = Cell{'A', 0x8C};
  screen.At(25, 1) = Cell{0x03, 0x4E};
  screen.At(25, 80) = Cell{0xBC, 0x30};
  screen.At(3, 5) = Cell{0x1B, 0x07};  // never an escape on the console
  screen.MarkChanged();
  std::map<std::pair<int, int>, ConsoleCell> expected = {
      {{1, 1}, {u'\x2554', 0x1F}},  {{1, 2}, {u'\x2550', 0x1F}},   {{12, 40}, {u'A', 0x0C}},
      {{25, 1}, {u'\x2665', 0x4E}}, {{25, 80}, {u'\x255D', 0x30}}, {{3, 5}, {u'\x2190', 0x07}},
  };
  auto expectScreen = [&](HANDLE buffer) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      const std::vector<ConsoleCell> shown = ReadRow(buffer, row - 1, Screen::kColumns);
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const auto place = expected.find({row, column});
        const ConsoleCell want = place != expected.end() ? place->second : ConsoleCell{u' ', 0x07};
        ASSERT_EQ(shown[static_cast<std::size_t>(column - 1)], want)
            << "cell " << row << "," << column;
      }
    }
  };

  TerminalDisplay::Options options;
  options.fd = fd;
  options.measure = [] { return TerminalSize{}; };
  TerminalDisplay display(options);
  display.Present(screen);
  const HANDLE drawn = OpenActiveBuffer();
  ASSERT_NE(drawn, INVALID_HANDLE_VALUE);
  expectScreen(drawn);

  screen.At(12, 40) = Cell{0xDB, 0x2A};  // the next frame changes one cell
  screen.MarkChanged();
  display.Present(screen);
  expected[{12, 40}] = ConsoleCell{u'\x2588', 0x2A};
  expectScreen(drawn);

  display.Restore();
  const HANDLE shownAfter = OpenActiveBuffer();
  EXPECT_EQ(ReadRow(shownAfter, 0, 1).front(), (ConsoleCell{u'M', 0x2E}))
      << "the user's buffer is not shown again";
  _close(fd);
}

TEST_F(ConsoleDrawingTest, DisplayWithoutColourDrawsInTheConsolesColours) {
  const HANDLE user = OpenActiveBuffer();
  const std::uint16_t plain = AttributeOf(user) & 0xFF;
  const int fd = DescriptorOf(user);
  ASSERT_GE(fd, 0);
  Screen screen;
  screen.At(2, 3) = Cell{0xBA, 0x4E};
  screen.MarkChanged();
  {
    TerminalDisplay::Options options;
    options.fd = fd;
    options.colour = false;
    options.measure = [] { return TerminalSize{}; };
    TerminalDisplay display(options);
    display.Present(screen);
    const std::vector<ConsoleCell> row = ReadRow(OpenActiveBuffer(), 1, 4);
    EXPECT_EQ(row[2], (ConsoleCell{u'\x2551', plain}));
    EXPECT_EQ(row[3], (ConsoleCell{u' ', plain}));
  }
  _close(fd);
}

// A bulletin's lines as the viewer writes them: cells from the cursor on, a line longer than
// the buffer's 80 columns going on in the next row, one that fills its row exactly taking no
// second row.
TEST_F(ConsoleDrawingTest, ColourTextWritesCellsAtTheCursor) {
  const HANDLE buffer = NewTextBuffer();
  const std::uint16_t plain = AttributeOf(buffer) & 0xFF;
  const int fd = DescriptorOf(buffer);
  ASSERT_GE(fd, 0);
  {
    const std::unique_ptr<ColourText> text = OpenColourText(fd, /*colour=*/true);
    text->SetColours(0x1E);
    text->Put('H');
    text->Put('i');
    text->EndLine();
    text->SetColours(0x8C);
    for (int i = 0; i < 85; ++i) text->Put('x');
    text->EndLine();
    text->SetColours(0x07);
    for (int i = 0; i < 80; ++i) text->Put(0xCD);
    text->EndLine();
    text->Put('z');
    text->ResetColours();
    ASSERT_TRUE(text->Flush());
  }
  const std::vector<ConsoleCell> first = ReadRow(buffer, 0, 80);
  EXPECT_EQ(first[0], (ConsoleCell{u'H', 0x1E}));
  EXPECT_EQ(first[1], (ConsoleCell{u'i', 0x1E}));
  EXPECT_EQ(first[2], (ConsoleCell{u' ', plain}));
  const std::vector<ConsoleCell> long1 = ReadRow(buffer, 1, 80);
  const std::vector<ConsoleCell> long2 = ReadRow(buffer, 2, 80);
  EXPECT_EQ(long1[0], (ConsoleCell{u'x', 0x0C}));
  EXPECT_EQ(long1[79], (ConsoleCell{u'x', 0x0C}));
  EXPECT_EQ(long2[4], (ConsoleCell{u'x', 0x0C}));
  EXPECT_EQ(long2[5], (ConsoleCell{u' ', plain}));
  const std::vector<ConsoleCell> full = ReadRow(buffer, 3, 80);
  EXPECT_EQ(full[0], (ConsoleCell{u'\x2550', 0x07}));
  EXPECT_EQ(full[79], (ConsoleCell{u'\x2550', 0x07}));
  EXPECT_EQ(ReadRow(buffer, 4, 1).front(), (ConsoleCell{u'z', 0x07}));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(buffer, &info));
  EXPECT_EQ(info.dwCursorPosition.X, 1);
  EXPECT_EQ(info.dwCursorPosition.Y, 4);
  _close(fd);
}

TEST_F(ConsoleDrawingTest, ColourTextWithoutColourKeepsTheConsolesColours) {
  const HANDLE buffer = NewTextBuffer();
  const std::uint16_t plain = AttributeOf(buffer) & 0xFF;
  const int fd = DescriptorOf(buffer);
  ASSERT_GE(fd, 0);
  {
    const std::unique_ptr<ColourText> text = OpenColourText(fd, /*colour=*/false);
    text->SetColours(0x4E);
    text->Put(0xC9);
    ASSERT_TRUE(text->Flush());
  }
  EXPECT_EQ(ReadRow(buffer, 0, 1).front(), (ConsoleCell{u'\x2554', plain}));
  _close(fd);
}

}  // namespace
}  // namespace vesperton
