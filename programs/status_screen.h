#ifndef VESPERTON_PROGRAMS_STATUS_SCREEN_H_
#define VESPERTON_PROGRAMS_STATUS_SCREEN_H_

#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/speaker.h"
#include "console/display.h"
#include "console/screen.h"
#include "console/scroll_window.h"
#include "programs/summary_screen_lines.h"

namespace vesperton {

// The status screen of a run: its layout, and the pacing of what reaches the display.
// Status messages, row echoes, notices and summary lines also go to the display as notes,
// which is all a plain transcript shows.
class StatusScreen {
 public:
  StatusScreen(Display& display, Clock& clock, Speaker& speaker);
  StatusScreen(const StatusScreen&) = delete;
  StatusScreen& operator=(const StatusScreen&) = delete;

  // Bright white on cyan, cleared: the background of the whole run.
  void ClearForRun();
  // Frame, rules, title and "Status:"; the copyright line is shown by ShowCentredBottomLine.
  void DrawFrame(std::string_view title);
  void ShowStatus(std::string_view message);
  // The same, and nothing left on the screen of a longer message before it.
  void ShowStatusAlone(std::string_view message);
  void ShowCentredBottomLine(std::string_view text);
  void ClearBottomLine();
  void ShowNotice(std::string_view notice);  // centred on row 13, blinking yellow
  // One log line through the log window: its first 75 characters. Nothing where the display
  // shows no cells.
  void ShowLogLine(std::string_view line);
  void ClearLogWindow();
  void EchoRow(std::string_view rowScreenText);
  void ShowSummary(const std::vector<SummaryScreenLine>& lines);
  // While following the log: `totals` on the bottom line, "Written" and the time as the
  // status, and `note` ("BULL5.BBS written: 14 calls, 07:42:10") for a transcript.
  void ShowBulletinWritten(std::string_view note, std::string_view totals, std::string_view time);
  void ShowClosingText(std::string_view text);
  // Back to bright white on black, cleared, shown: the screen the program leaves behind.
  void ClearForExit();

  // Shows the screen, then waits; 0 seconds means no pause at all, and so does a display that
  // shows no cells. A stop signal is still seen here.
  void Pause(int seconds);
  // Nothing on a display that shows no cells.
  void SoundSignal();
  // Brings the log window up to date and lets the display show it now.
  void Present();

 private:
  void FlushLogWindow();

  Display& display_;
  Clock& clock_;
  Speaker& speaker_;
  Screen screen_;
  LogWindow logWindow_;
  unsigned linesSinceFlush_ = 0;
  // The display shows the cells: someone watches the screen. A plain transcript shows only the
  // notes, so the run spares it the log lines scrolling by, the pauses and the tones.
  const bool showsCells_;
};

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_STATUS_SCREEN_H_
