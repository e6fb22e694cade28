#ifndef VESPERTON_PLATFORM_TERMINAL_EVENTS_H_
#define VESPERTON_PLATFORM_TERMINAL_EVENTS_H_

#include <string_view>

namespace vesperton {

// What TerminalDisplay needs from the system besides the escape sequences, which are the same
// everywhere: taking the terminal, writing whole frames and hearing that the terminal changed
// under it. POSIX hears SIGWINCH, SIGTSTP and SIGCONT; the Windows console is put into
// virtual-terminal mode and asked for its size. Only one display holds the terminal at a time.

// The escape sequences that hand the terminal back; written also when the process is stopped.
inline constexpr std::string_view kTerminalLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Takes the terminal on fd for the display.
void TakeTerminal(int fd);
// Gives back what TakeTerminal took (modes, handlers). Never throws.
void GiveTerminalBack(int fd);

// Cheap enough for every call of Changed(): whether an event waits for TakeTerminalEvents.
bool TerminalEventPending();

struct TerminalEvents {
  bool resumed = false;  // the process ran on after a stop: the terminal must be taken again
  bool resized = false;  // the terminal has a new size: everything must be drawn again
};
// The events since the last call; asked once per frame drawn.
TerminalEvents TakeTerminalEvents(int fd);

// Writes a whole frame to the terminal on fd, which no stop of the process cuts in two.
// False once the terminal is gone; errno ETIMEDOUT when, after a stop request, it took nothing
// for a while (a stalled terminal may still take the way back to the shell's screen).
bool WriteFrame(int fd, std::string_view bytes);
// Forgets the terminal once writes to it fail, so that nothing more is sent there.
void ForgetTerminal();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_TERMINAL_EVENTS_H_
