#ifndef VESPERTON_PLATFORM_CONSOLE_MODE_H_
#define VESPERTON_PLATFORM_CONSOLE_MODE_H_

#include <string_view>

namespace vesperton {

// What the console can do, decided once at program start. The only place that asks isatty:
// everything else takes these answers.
struct ConsoleMode {
  bool smartTerminal = false;  // stdout is a terminal the display can draw on
  bool colour = false;         // a smart terminal and the user has not asked for NO_COLOR
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  // The window of the terminal on stdout in character cells; 0 without a terminal, 80 x 25
  // when the terminal does not say.
  int columns = 0;
  int rows = 0;

  // Whether the 80x25 status screen fits the window (or there is no terminal to ask).
  bool FitsStatusScreen() const { return !outputIsTerminal || (columns >= 80 && rows >= 25); }
  // Whether the programs draw their status screen, with its pauses and tones.
  bool DrawsStatusScreen() const { return smartTerminal && FitsStatusScreen(); }

  // Looks at stdin, stdout (and its window's size), TERM and NO_COLOR.
  static ConsoleMode Detect();
  // The rules behind Detect(): term and noColor are the variables' values, null when unset.
  static ConsoleMode Decide(bool inputIsTerminal, bool outputIsTerminal, const char* term,
                            const char* noColor);
};

// Waits for one key on inputFd (stdin by default) without echoing it, and returns its first
// byte; the rest of a multi-byte key (an arrow's escape sequence) is read and dropped.
// A terminal is put in raw mode only for the wait and restored after. Returns -1 at end of
// input, on a read error, or when a stop signal (platform/stop_signal.h) interrupts the wait.
int WaitForKey(int inputFd = 0);

// Writes all of bytes to fd, retrying interrupted and short writes and waiting out a
// non-blocking terminal. False on any other error (a closed pipe or terminal).
// Once a stop signal has come (platform/stop_signal.h) it never blocks for long: a terminal that
// takes nothing for kStoppingPatience (stopped with Ctrl-S, a stalled connection) is given up,
// with errno ETIMEDOUT, so that the program can still end. Async-signal-safe.
bool WriteFully(int fd, std::string_view bytes);
inline constexpr int kStoppingPatienceMilliseconds = 1000;

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_CONSOLE_MODE_H_
