#ifndef VESPERTON_PLATFORM_TERMINAL_DISPLAY_H_
#define VESPERTON_PLATFORM_TERMINAL_DISPLAY_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "console/display.h"
#include "console/screen.h"

namespace vesperton {

struct TerminalSize {
  int rows = Screen::kRows;
  int columns = Screen::kColumns;
};

// The size of the terminal (the console window) on fd; 25 x 80 when the fd is no terminal or
// does not say.
TerminalSize MeasureTerminal(int fd);

// On POSIX, the SGR sequence that shows a PC attribute byte: resets, then blink for bit 7, the
// foreground (bits 0-3, 8-15 as the bright colours 90-97) and the background (bits 4-6).
std::string SgrForAttribute(std::uint8_t attribute);

// Shows a Screen on a terminal: a screen of its own while it lives (the alternate screen, a
// console screen buffer), only changed cells per frame, each byte as its code page 437 glyph.
// What does not fit a small terminal is left out.
// Owns the terminal until Restore(): its modes, and on POSIX the SIGWINCH, SIGTSTP and SIGCONT
// handlers; only one may exist at a time. Write failures (a closed terminal) end the drawing, never
// the run; after a stop signal a terminal that takes nothing (stopped, stalled) ends it too.
// Notes are not shown: everything they say is on the screen already.
class TerminalDisplay : public Display {
 public:
  struct Options {
    int fd = 1;
    bool colour = true;  // false: characters only, no colour or blink (NO_COLOR)
    // How big the terminal is; asked at start and whenever it changed (SIGWINCH, SIGCONT, a
    // console window resized).
    // Default: MeasureTerminal(fd).
    std::function<TerminalSize()> measure;
    // The frame clock. Default: std::chrono::steady_clock::now.
    std::function<std::chrono::steady_clock::time_point()> now;
  };

  // Switches the terminal to a screen of the display's own, cursor hidden, no autowrap, cleared.
  explicit TerminalDisplay(Options options);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Draws when the screen has a new version and a frame interval has passed. Cheap otherwise.
  void Changed(const Screen& screen) override;
  // Draws the cells that differ from what the terminal shows, now.
  void Present(const Screen& screen) override;

  // Gives the terminal back as it was: colours reset, autowrap on, cursor shown, main screen.
  // Later calls, and drawing after it, do nothing. Never throws.
  void Restore();

  static constexpr std::chrono::milliseconds kFrameInterval{33};
  // Changed() is called once per log line; the clock is read only this often.
  static constexpr int kChangedCallsPerClockLook = 64;

 private:
  void Draw(const Screen& screen);
  void DrawChangedCells(const Screen& screen);
  void Send();

  Options options_;
  TerminalSize size_;
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};  // what the terminal holds
  bool redrawAll_ = true;
  std::uint64_t drawnVersion_ = std::numeric_limits<std::uint64_t>::max();  // none drawn yet
  int changedCalls_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool drawing_ = true;   // false once restored or the terminal is gone
  bool stalled_ = false;  // drawing ended because the terminal took nothing while stopping
  bool restored_ = false;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_TERMINAL_DISPLAY_H_
