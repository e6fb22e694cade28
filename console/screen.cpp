/*
 * Keeps the 80 x 25 text screen as one flat array of cells reached through At() and applies
 * console output to it in the colours ConsoleAttribute() derives from the current foreground and
 * background. SetColours, Clear, MoveCursor and WriteAtCursor each bump version_, so a display
 * polling version() can tell that something changed.
 */
#include "console/screen.h"

#include <algorithm>

namespace vesperton {

namespace {
constexpr std::uint8_t kBlank = ' ';
}  // namespace

Screen::Screen() = default;

std::string Screen::RowText(int row) const { return RowText(row, 1, kColumns); }

std::string Screen::RowText(int row, int from, int to) const {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

void Screen::SetColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  ++version_;
}

std::uint8_t Screen::ConsoleAttribute() const {
  // Foregrounds 16 to 31 are the blinking forms of 0 to 15.
  const int blink = (foreground_ >= 16 && foreground_ <= 31) ? 0x80 : 0;
  // Background keeps its low three bits and foreground its low four. For example, foreground 23 on
  // background 4 gives 4*16 + 7 + 0x80 = 0xC7.
  return static_cast<std::uint8_t>((background_ & 7) * 16 + (foreground_ & 15) + blink);
}

void Screen::Clear() {
  cells_.fill(Cell{kBlank, ConsoleAttribute()});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  ++version_;
}

void Screen::MoveCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
  ++version_;
}

void Screen::WriteAtCursor(std::string_view text) {
  const std::uint8_t attribute = ConsoleAttribute();
  for (char byte : text) {
    At(cursorRow_, cursorColumn_) = Cell{static_cast<std::uint8_t>(byte), attribute};
    // Past column 80 the cursor wraps to column 1 of the next row. Past row 25 the screen scrolls
    // and the cursor stays on row 25, so one byte written at (25, 80) leaves it at (25, 1).
    if (++cursorColumn_ > kColumns) {
      cursorColumn_ = 1;
      if (++cursorRow_ > kRows) {
        ScrollUpOneRow();
        cursorRow_ = kRows;
      }
    }
  }
  // Counted once per call, even when text is empty.
  ++version_;
}

void Screen::ScrollUpOneRow() {
  // Moves every row up one row's worth of cells. The source lies after the destination, so a
  // forward copy overwrites nothing still to be read.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  // The freed bottom row is blanked in the current console colours, not in the default grey.
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{kBlank, ConsoleAttribute()});
}

}  // namespace vesperton
