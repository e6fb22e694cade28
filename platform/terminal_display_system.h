#ifndef VESPERTON_PLATFORM_TERMINAL_DISPLAY_SYSTEM_H_
#define VESPERTON_PLATFORM_TERMINAL_DISPLAY_SYSTEM_H_

#include "console/screen.h"

namespace vesperton {

// The system's half of TerminalDisplay (terminal_display_<os>.cpp): taking the terminal,
// drawing cells on it and hearing that it changed under the display. On POSIX the cells become
// escape sequences and glyphs in one write per frame, and SIGWINCH, SIGTSTP and SIGCONT say
// what happened; on Windows they go into a console screen buffer of the display's own through
// the console's cell calls, and the window is asked for its size. Only one display holds the
// terminal at a time.

// Takes the terminal on fd for the display and starts the first frame with a blank screen.
// colour false: characters only, in the terminal's own colours.
void TakeTerminal(int fd, bool colour);
// Gives back what TakeTerminal took (modes, handlers, the screen the user had). reachable
// false: the terminal took nothing of late, so nothing more is written to it. Never throws.
void GiveTerminalBack(int fd, bool reachable);

// Cheap enough for every call of Changed(): whether an event waits for TakeTerminalChange.
bool TerminalEventPending();
// Whether the terminal was blanked since the last call, resized or taken again after the
// process was stopped: then every cell must be drawn again. Asked once per frame drawn.
bool TakeTerminalChange(int fd);

// Puts a cell into the frame being built. 1-based; cells beyond the terminal are left out.
void DrawCell(int row, int column, const Cell& cell);
// Shows the frame on the terminal on fd, whole: no stop of the process cuts it in two.
// False once the terminal is gone; errno ETIMEDOUT when, after a stop request, it took nothing
// for a while (a stalled terminal may still take the way back to the shell's screen).
bool SendFrame(int fd);
// Forgets the terminal once writes to it fail, so that nothing more is sent there.
void ForgetTerminal();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_TERMINAL_DISPLAY_SYSTEM_H_
