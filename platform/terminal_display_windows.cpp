// The terminal on Windows: the console, switched to virtual-terminal processing while the
// display lives, so that it takes the same escape sequences as any other terminal.
#include <io.h>
#include <windows.h>

#include "platform/console_mode.h"
#include "platform/terminal_display.h"
#include "platform/terminal_events.h"

namespace vesperton {
namespace {

DWORD savedMode = 0;
bool modeSaved = false;
TerminalSize lastSize;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

TerminalSize MeasureTerminal(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(HandleOf(fd), &info)) return {};
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {};
  return {rows, columns};
}

void TakeTerminal(int fd) {
  const HANDLE console = HandleOf(fd);
  modeSaved = GetConsoleMode(console, &savedMode) != 0;
  if (modeSaved) {
    SetConsoleMode(console, savedMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  lastSize = MeasureTerminal(fd);
}

void GiveTerminalBack(int fd) {
  if (modeSaved) SetConsoleMode(HandleOf(fd), savedMode);
  modeSaved = false;
}

// No signal says that a console window was resized; each frame asks for its size instead.
bool TerminalEventPending() { return false; }

TerminalEvents TakeTerminalEvents(int fd) {
  TerminalEvents events;
  const TerminalSize size = MeasureTerminal(fd);
  if (size.rows != lastSize.rows || size.columns != lastSize.columns) {
    events.resized = true;
    lastSize = size;
  }
  return events;
}

// A console process is not stopped halfway through a write: the frame goes whole.
bool WriteFrame(int fd, std::string_view bytes) { return WriteFully(fd, bytes); }

void ForgetTerminal() {}

}  // namespace vesperton
