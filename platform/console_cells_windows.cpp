/*
 * Maps screen cells to console cells and keeps the console window as a grid of them. Put records
 * the span of rows that changed since TakeChangedRows last took it, so only those rows need
 * writing.
 */
#include "platform/console_cells_windows.h"

#include <algorithm>

#include "text/cp437.h"

namespace vesperton {

ConsoleCell ConsoleCellOf(const Cell& cell, bool colour, std::uint16_t plainAttribute) {
  // Masking with 0x7F drops the blink bit: 0x8C becomes 0x0C.
  return ConsoleCell{Cp437CodePoint(cell.character),
                     colour ? static_cast<std::uint16_t>(cell.attribute & 0x7F) : plainAttribute};
}

ConsoleCells::ConsoleCells(int rows, int columns, std::uint16_t plainAttribute)
    : rows_(0), columns_(0), plainAttribute_(plainAttribute) {
  Resize(rows, columns);
}

void ConsoleCells::Put(int row, int column, const ConsoleCell& cell) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  ConsoleCell& held = cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  // Putting the cell already held leaves the changed span as it was.
  if (held == cell) return;
  held = cell;
  // An empty span, first above last, starts again at this row alone.
  if (changed_.first > changed_.last) {
    changed_ = {row, row};
    return;
  }
  changed_.first = std::min(changed_.first, row);
  changed_.last = std::max(changed_.last, row);
}

void ConsoleCells::Resize(int rows, int columns) {
  // Never fewer than one row or column, so the grid is never empty.
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  cells_.assign(static_cast<std::size_t>(rows_ * columns_), ConsoleCell{u' ', plainAttribute_});
  changed_ = {1, rows_};
}

ConsoleCells::RowSpan ConsoleCells::TakeChangedRows() {
  const RowSpan changed = changed_;
  // Goes back to {1, 0}, the empty span.
  changed_ = RowSpan{};
  return changed;
}

}  // namespace vesperton
