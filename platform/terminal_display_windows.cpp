// The terminal on Windows: the console. The display's cells are kept as console cells
// (ConsoleCells) and written with the console's cell calls into a screen buffer of its own,
// which is the alternate screen: the console window shows it while the display lives and shows
// the user's buffer again afterwards. No escape sequence reaches the console, so the screen is
// the same in every console, with or without virtual-terminal processing, and in Wine's, which
// takes that mode but prints the sequences as text. Only a console shows the display: on any
// other handle it draws nothing.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/console_cells_windows.h"
#include "platform/terminal_display.h"
#include "platform/terminal_display_system.h"

namespace vesperton {
namespace {

// The console the display holds; none when the display's fd is no console.
struct HeldConsole {
  int fd = -1;
  HANDLE user = INVALID_HANDLE_VALUE;     // the buffer that was showing, given back at the end
  HANDLE display = INVALID_HANDLE_VALUE;  // the buffer drawn on: our own, or the user's
  bool ownBuffer = false;
  bool colour = true;
  std::optional<ConsoleCells> cells;
};

HeldConsole held;
TerminalSize lastSize;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool Holds(int fd) { return held.cells.has_value() && held.fd == fd; }

TerminalSize WindowSize(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return {};
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {};
  return {rows, columns};
}

// Writes the changed rows of the cells to the top left of the console window.
bool WriteChangedRows() {
  ConsoleCells& cells = *held.cells;
  const ConsoleCells::RowSpan rows = cells.TakeChangedRows();
  if (rows.first > rows.last) return true;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(held.display, &info)) return false;
  std::vector<CHAR_INFO> block;
  block.reserve(static_cast<std::size_t>((rows.last - rows.first + 1) * cells.columns()));
  for (int row = rows.first; row <= rows.last; ++row) {
    for (int column = 1; column <= cells.columns(); ++column) {
      const ConsoleCell& cell = cells.At(row, column);
      CHAR_INFO out{};
      out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      out.Attributes = cell.attribute;
      block.push_back(out);
    }
  }
  const COORD blockSize{static_cast<SHORT>(cells.columns()),
                        static_cast<SHORT>(rows.last - rows.first + 1)};
  // The call clips the region to the buffer, so a window that shrank meanwhile is no fault.
  SMALL_RECT region{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + rows.first - 1),
                    static_cast<SHORT>(info.srWindow.Left + cells.columns() - 1),
                    static_cast<SHORT>(info.srWindow.Top + rows.last - 1)};
  return WriteConsoleOutputW(held.display, block.data(), blockSize, COORD{0, 0}, &region) != 0;
}

// Blanks the display's buffer in the user's colours. Wine's console shows nothing of the
// buffer given back, so without this its terminal would keep the last frame under the prompt.
void Blank() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(held.display, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(held.display, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(held.display, held.cells->plainAttribute(), cells, COORD{0, 0}, &done);
}

}  // namespace

TerminalSize MeasureTerminal(int fd) { return WindowSize(Holds(fd) ? held.display : HandleOf(fd)); }

void TakeTerminal(int fd, bool colour) {
  const HANDLE user = HandleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(user, &info)) {
    lastSize = MeasureTerminal(fd);
    return;
  }
  held.fd = fd;
  held.user = user;
  held.colour = colour;
  held.display =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  held.ownBuffer =
      held.display != INVALID_HANDLE_VALUE && SetConsoleActiveScreenBuffer(held.display);
  if (!held.ownBuffer) {
    if (held.display != INVALID_HANDLE_VALUE) CloseHandle(held.display);
    held.display = user;  // draws over the user's window; better than no screen
  }
  // The new buffer is as big as the window, so nothing scrolls it; cursor hidden there.
  const TerminalSize size = WindowSize(user);
  if (held.ownBuffer) {
    SetConsoleScreenBufferSize(
        held.display, COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
  }
  CONSOLE_CURSOR_INFO cursor{};
  if (GetConsoleCursorInfo(held.display, &cursor)) {
    cursor.bVisible = FALSE;
    SetConsoleCursorInfo(held.display, &cursor);
  }
  lastSize = MeasureTerminal(fd);
  held.cells.emplace(lastSize.rows, lastSize.columns, info.wAttributes);
}

void GiveTerminalBack(int fd, bool) {
  if (!Holds(fd)) return;
  if (held.ownBuffer) {
    Blank();
    SetConsoleActiveScreenBuffer(held.user);
    CloseHandle(held.display);
  } else {
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(held.display, &cursor)) {
      cursor.bVisible = TRUE;
      SetConsoleCursorInfo(held.display, &cursor);
    }
  }
  held = HeldConsole{};
}

// No signal says that a console window was resized; each frame asks for its size instead.
bool TerminalEventPending() { return false; }

bool TakeTerminalChange(int fd) {
  const TerminalSize size = MeasureTerminal(fd);
  if (size.rows == lastSize.rows && size.columns == lastSize.columns) return false;
  lastSize = size;
  if (Holds(fd)) held.cells->Resize(size.rows, size.columns);
  return true;
}

void DrawCell(int row, int column, const Cell& cell) {
  if (!held.cells) return;
  held.cells->Put(row, column, ConsoleCellOf(cell, held.colour, held.cells->plainAttribute()));
}

// A console process is not stopped halfway through a write: the frame goes whole.
bool SendFrame(int fd) {
  if (!Holds(fd) || WriteChangedRows()) return true;
  errno = EIO;
  return false;
}

void ForgetTerminal() {}

}  // namespace vesperton
