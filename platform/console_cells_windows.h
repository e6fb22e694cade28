#ifndef VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_
#define VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace vesperton {

// One character cell of a Windows console: a UTF-16 character and a console attribute (the PC
// attribute byte: foreground in bits 0-3, background in bits 4-6).
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

// The console cell that shows a screen cell: its code page 437 glyph in its colours, or in
// plainAttribute (the console's own colours) when colour is off. Blink is left out: bit 7 of
// a console attribute is a bright background.
ConsoleCell ConsoleCellOf(const Cell& cell, bool colour, std::uint16_t plainAttribute);

// The console window as cells, kept so that a frame's changed cells reach the console as whole
// rows in one call of its cell API (WriteConsoleOutputW) rather than one call per cell.
class ConsoleCells {
 public:
  // rows x columns cells, blank in plainAttribute, every row changed.
  ConsoleCells(int rows, int columns, std::uint16_t plainAttribute);

  // 1-based, like Screen::At; a cell outside the window is left out.
  void Put(int row, int column, const ConsoleCell& cell);
  // Starts again with a blank window of the new size, every row changed.
  void Resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  std::uint16_t plainAttribute() const { return plainAttribute_; }
  // REQUIRES: 1 <= row <= rows(), 1 <= column <= columns().
  const ConsoleCell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }

  // The rows that changed since the last call, 1-based and inclusive; first > last when none.
  struct RowSpan {
    int first = 1;
    int last = 0;
  };
  RowSpan TakeChangedRows();

 private:
  int rows_;
  int columns_;
  std::uint16_t plainAttribute_;
  std::vector<ConsoleCell> cells_;
  RowSpan changed_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_
