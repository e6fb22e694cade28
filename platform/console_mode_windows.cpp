// The Windows console: a console handle is a terminal; what goes to a console is written as
// UTF-16 (WriteConsoleW), so that box characters show whatever the console's code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console_mode.h"
#include "platform/stop_signal_windows.h"
#include "platform/terminal_display.h"

namespace vesperton {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool IsModifierKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// A key from a console: the first key pressed that is not a shift key alone. Ctrl-C stays a
// control event (processed input), which sets the stop event and ends the wait.
int ReadConsoleKey(HANDLE console) {
  DWORD saved = 0;
  GetConsoleMode(console, &saved);
  SetConsoleMode(console, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  const HANDLE waits[2] = {StopEvent(), console};
  int key = -1;
  while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(console, &record, 1, &got) || got == 0) break;
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& press = record.Event.KeyEvent;
    if (!press.bKeyDown || IsModifierKey(press.wVirtualKeyCode)) continue;
    const WCHAR character = press.uChar.UnicodeChar;
    key = character < 0x100 ? character : '?';  // 0 for a key without a character (an arrow)
    break;
  }
  SetConsoleMode(console, saved);
  return key;
}

// A key from a pipe or file: one byte, leaving the rest for the next wait.
int ReadByte(HANDLE input) {
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) return -1;
  return byte;
}

bool WriteToConsole(HANDLE console, std::string_view utf8) {
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  std::wstring text(static_cast<size_t>(size), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), size);
  if (length <= 0) return false;
  // Large writes fail on older consoles; a few thousand characters at a time always go.
  constexpr DWORD kMostAtOnce = 8192;
  for (DWORD done = 0; done < static_cast<DWORD>(length);) {
    DWORD written = 0;
    const DWORD wanted = std::min<DWORD>(kMostAtOnce, static_cast<DWORD>(length) - done);
    if (!WriteConsoleW(console, text.data() + done, wanted, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool WriteToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

ConsoleMode ConsoleMode::Detect() {
  // Redirected output gets the same bytes as on every other system: lines end in LF alone.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const bool inputIsConsole = IsConsole(GetStdHandle(STD_INPUT_HANDLE));
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool outputIsConsole = IsConsole(output);
  // A console has no TERM of its own, and every console takes the display's cells (drawn
  // with its cell calls, not escape sequences); TERM=dumb still asks for the plain transcript.
  const char* term = std::getenv("TERM");
  if (outputIsConsole && term == nullptr) term = "windows-console";
  ConsoleMode mode = Decide(inputIsConsole, outputIsConsole, term, std::getenv("NO_COLOR"));
  if (outputIsConsole) {
    const TerminalSize size = MeasureTerminal(_fileno(stdout));
    mode.columns = size.columns;
    mode.rows = size.rows;
  }
  return mode;
}

int WaitForKey(int inputFd) {
  const HANDLE input = HandleOf(inputFd);
  if (input == INVALID_HANDLE_VALUE) return -1;
  if (WaitForSingleObject(StopEvent(), 0) == WAIT_OBJECT_0) return -1;
  return IsConsole(input) ? ReadConsoleKey(input) : ReadByte(input);
}

bool WriteFully(int fd, std::string_view bytes) {
  const HANDLE output = HandleOf(fd);
  const bool written =
      output != INVALID_HANDLE_VALUE &&
      (IsConsole(output) ? WriteToConsole(output, bytes) : WriteToFile(output, bytes));
  if (!written) errno = EIO;  // a console or pipe that is gone; it never stalls a stop
  return written;
}

}  // namespace vesperton
