#ifndef VESPERTON_CONSOLE_SCREEN_H_
#define VESPERTON_CONSOLE_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesperton {

// One cell of the text screen: a code page 437 byte and its attribute byte
// (background * 16 + foreground; bit 7 set for a blinking foreground).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 x 25 PC text screen and its console: current colours and a cursor.
// Rows and columns are 1-based everywhere. Holds no file or terminal: a Display shows it.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();

  // REQUIRES: 1 <= row <= kRows, 1 <= column <= kColumns.
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // The characters of one row, 80 bytes.
  std::string RowText(int row) const;
  // Characters of one row from column `from` to column `to` inclusive.
  std::string RowText(int row, int from, int to) const;

  // Console: the current colours (foreground 0 to 31, background 0 to 7).
  void SetColours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // The attribute byte the console writes with its current colours.
  std::uint8_t ConsoleAttribute() const;

  // Console: blanks in the current colours everywhere, cursor to (1, 1).
  void Clear();
  void MoveCursor(int row, int column);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  // Console character output: each byte is stored as it is (no control codes are acted on)
  // at the cursor in the current colours; the cursor advances, wraps to the next row, and
  // past the last cell the screen scrolls up one row.
  void WriteAtCursor(std::string_view text);

  // Counts every change, so that a display can tell whether there is anything new to show.
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void ScrollUpOneRow();

  std::array<Cell, kRows * kColumns> cells_;
  int foreground_ = 7;
  int background_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint64_t version_ = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_SCREEN_H_
