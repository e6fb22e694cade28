#ifndef VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_
#define VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace vesperton {

// One character cell of a Windows console: a UTF-16 character and a console attribute (the PC
// attribute byte: foreground in bits 0-3, background in bits 4-6).
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

// The console window as cells, filled from the frames the terminal display writes, so that
// they reach the console through its cell API (WriteConsoleOutputW) rather than as escape
// sequences. Not every console that accepts virtual-terminal mode interprets the sequences
// (Wine's console counts them as printed characters and wraps rows at them), while every
// console takes cells. Understood: cursor moves (ESC [ row ; column H), colours (ESC [ ... m:
// 0, 30-37, 90-97, 40-47, 39, 49; blink has no console attribute and is left out) and
// clearing the screen (ESC [ 2 J). Mode switches (ESC [ ? ... h/l) and anything else are
// skipped whole; the console's own calls do what they ask. Text never wraps: a character
// past the last column replaces the last one, as on a terminal without autowrap.
class ConsoleCells {
 public:
  // rows x columns cells of plainAttribute, the console's colours before the display (what
  // ESC [ 0 m goes back to).
  ConsoleCells(int rows, int columns, std::uint16_t plainAttribute);

  // Interprets a frame of UTF-8 text and escape sequences. A sequence cut off at the end of
  // the frame is dropped.
  void Apply(std::string_view frame);
  // Starts again with a blank window of the new size, every row changed.
  void Resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  std::uint16_t plainAttribute() const { return plainAttribute_; }
  // 1-based, like Screen::At.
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
  const char* ApplyEscape(const char* at, const char* end);
  void ApplySgr(const int* parameters, int count);
  void Put(char16_t character);
  void Clear();
  void MarkChanged(int row);

  int rows_;
  int columns_;
  std::uint16_t plainAttribute_;
  std::vector<ConsoleCell> cells_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint16_t attribute_;
  RowSpan changed_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_CONSOLE_CELLS_WINDOWS_H_
