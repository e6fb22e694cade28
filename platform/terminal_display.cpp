/*
 * Keeps a terminal showing a Screen. The constructor fills in the default measure and clock, takes
 * the terminal and sends the entry frame. Changed throttles drawing and Present draws at once;
 * both go through Draw, which measures again after a resize or resume, writes only the cells that
 * differ from shown_, and sends the frame. A failed send ends drawing for good, and Restore gives
 * the terminal back only once.
 */
#include "platform/terminal_display.h"

#include <algorithm>
#include <cerrno>

#include "platform/terminal_display_system.h"

namespace vesperton {

TerminalDisplay::TerminalDisplay(Options options) : options_(std::move(options)) {
  if (!options_.measure) {
    options_.measure = [fd = options_.fd] { return MeasureTerminal(fd); };
  }
  if (!options_.now) options_.now = [] { return std::chrono::steady_clock::now(); };
  TakeTerminal(options_.fd, options_.colour);
  size_ = options_.measure();
  Send();
}

TerminalDisplay::~TerminalDisplay() { Restore(); }

void TerminalDisplay::Changed(const Screen& screen) {
  // A resize or resume is handled at once, whatever the version or the interval.
  if (TerminalEventPending()) {
    Draw(screen);
    return;
  }
  // Only every 64th call goes on to the version and clock checks.
  if (++changedCalls_ < kChangedCallsPerClockLook) return;
  changedCalls_ = 0;
  if (screen.version() == drawnVersion_) return;
  if (options_.now() - lastFrame_ < kFrameInterval) return;
  Draw(screen);
}

void TerminalDisplay::Present(const Screen& screen) { Draw(screen); }

void TerminalDisplay::Restore() {
  if (restored_) return;
  restored_ = true;
  // A terminal that stalled while the program was stopping may still take the way back to
  // the shell's screen, once; a vanished one takes nothing more.
  GiveTerminalBack(options_.fd, drawing_ || stalled_);
  drawing_ = false;
}

void TerminalDisplay::Draw(const Screen& screen) {
  if (!drawing_) return;
  if (TakeTerminalChange(options_.fd)) {
    size_ = options_.measure();
    redrawAll_ = true;
  }
  DrawChangedCells(screen);
  Send();
  drawnVersion_ = screen.version();
  lastFrame_ = options_.now();
}

void TerminalDisplay::DrawChangedCells(const Screen& screen) {
  const int rows = std::min(size_.rows, Screen::kRows);
  const int columns = std::min(size_.columns, Screen::kColumns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& shown = shown_[(row - 1) * Screen::kColumns + (column - 1)];
      if (!redrawAll_ && cell == shown) continue;
      DrawCell(row, column, cell);
      shown = cell;
    }
  }
  redrawAll_ = false;
}

void TerminalDisplay::Send() {
  if (SendFrame(options_.fd)) return;
  // ETIMEDOUT marks a stall, which lets Restore still try to write the leave sequence; after any
  // other failure nothing more is written.
  stalled_ = errno == ETIMEDOUT;
  drawing_ = false;
  ForgetTerminal();
}

}  // namespace vesperton
