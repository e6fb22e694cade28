/*
 * Keeps the run's framed status screen in screen_ and hands it to the display: Changed offers a
 * frame the display may skip, and Present has it shown now. Status messages, notices, row echoes,
 * summary lines and closing text also go out as notes of their kind. Log lines gather in
 * logWindow_ and reach screen_ only through FlushLogWindow, which runs at every 64th line, before
 * a row echo or bulletin status, and inside Present. Where the display shows no cells, log lines,
 * pauses and tones are skipped while the notes still go out.
 */
#include "programs/status_screen.h"

#include <algorithm>
#include <string>

#include "base/stop_request.h"
#include "console/frames.h"
#include "console/pause.h"
#include "console/show_text.h"
#include "console/sound_signal.h"
#include "text/text_ops.h"

namespace vesperton {
namespace {

// Colours 0 to 15 for ShowText and SetColours; the tests read a cell's attribute as background
// times 16 plus foreground, so kBrightWhite on kCyan is 0x3F.
constexpr int kBlack = 0, kCyan = 3, kRed = 4, kWhite = 7, kYellow = 14, kBrightWhite = 15;
constexpr int kBlinkingYellow = 30;

// "Status:" at column 44 is 7 characters, so a message at column 52 leaves one blank after it.
constexpr int kStatusRow = 3, kStatusColumn = 52;
// The status messages' field: the longest of them, "Opening the ACTIVITY.LOG ".
constexpr std::size_t kStatusWidth = 25;
constexpr int kBottomRow = 22;
// The window spans rows 5 to 20 (16 rows) and columns 3 to 78, between the frame's two rules and
// its sides.
constexpr int kWindowTop = 5, kWindowLeft = 3, kWindowBottom = 20, kWindowRight = 78;
constexpr std::size_t kShownLineLength = 75;
constexpr std::string_view kBlankLine =
    "                                                                            ";  // 76
static_assert(kBlankLine.size() == 76);

// A terminal is offered a frame every so many log lines; it decides itself whether one is due.
constexpr unsigned kLinesPerFrameOffer = 64;

// A row echo that reaches the frame's right side ends with it on the screen; a transcript has
// no frame, so its row ends with the last figure or mark.
std::string_view WithoutFrameSide(std::string_view echo) {
  constexpr char kFrameSide = '\xBA';
  // Example: an echo ending "15:20(d/c) " followed by the side becomes "...15:20(d/c)", losing the
  // blank as well.
  if (echo.ends_with(kFrameSide)) echo = TrimTrailingBlanks(echo.substr(0, echo.size() - 1));
  return echo;
}

}  // namespace

StatusScreen::StatusScreen(Display& display, Clock& clock, Speaker& speaker)
    : display_(display),
      clock_(clock),
      speaker_(speaker),
      logWindow_(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight),
      showsCells_(display.ShowsCells()) {}

void StatusScreen::ClearForRun() {
  screen_.SetColours(kBrightWhite, kCyan);
  screen_.Clear();
}

void StatusScreen::DrawFrame(std::string_view title) {
  constexpr FrameColours kColours = {.foreground = kWhite, .background = kRed};
  constexpr RuleStyle kDoubleAcross = {RuleDirection::Across, LineWeight::Double,
                                       LineWeight::Double};
  // The box covers rows 2 to 23 and columns 2 to 79; the rules at rows 4 and 21 cut off the title
  // bar and the bottom line.
  DrawBox(screen_, {.top = 2, .left = 2, .bottom = 23, .right = 79}, BoxStyle(), kColours, "");
  DrawRule(screen_, {.top = 4, .left = 2, .bottom = 4, .right = 79}, kDoubleAcross, kColours);
  DrawRule(screen_, {.top = 21, .left = 2, .bottom = 21, .right = 79}, kDoubleAcross, kColours);
  // The title's box: a single line down from the top edge to the rule below the title.
  DrawRule(screen_, {.top = 2, .left = 42, .bottom = 4, .right = 42},
           {RuleDirection::Down, LineWeight::Single, LineWeight::Double}, kColours);
  ShowText(screen_, 3, 4, kYellow, kRed, title);
  ShowText(screen_, 3, 44, kWhite, kRed, "Status:");
}

void StatusScreen::ShowStatus(std::string_view message) {
  ShowText(screen_, kStatusRow, kStatusColumn, kBrightWhite, kRed, message);
  display_.Note(NoteKind::Status, message);
  display_.Changed(screen_);
}

void StatusScreen::ShowStatusAlone(std::string_view message) {
  std::string padded(message);
  // Padding covers whatever a longer earlier status left; a message longer than 25 is shown whole,
  // and the note keeps the unpadded text.
  padded.resize(std::max(padded.size(), kStatusWidth), ' ');
  ShowText(screen_, kStatusRow, kStatusColumn, kBrightWhite, kRed, padded);
  display_.Note(NoteKind::Status, message);
  display_.Changed(screen_);
}

void StatusScreen::ShowCentredBottomLine(std::string_view text) {
  ShowText(screen_, kBottomRow, 0, kBrightWhite, kRed, text);
}

void StatusScreen::ClearBottomLine() { ShowText(screen_, kBottomRow, 3, kWhite, kRed, kBlankLine); }

void StatusScreen::ShowNotice(std::string_view notice) {
  ShowText(screen_, 13, 0, kBlinkingYellow, kRed, notice);
  display_.Note(NoteKind::Notice, notice);
}

void StatusScreen::ShowLogLine(std::string_view line) {
  if (!showsCells_) return;
  logWindow_.Show(line.substr(0, kShownLineLength));
  // Any flush, from EchoRow, ShowBulletinWritten or Present too, restarts this count, so the offer
  // comes after 64 lines since the last flush.
  if (++linesSinceFlush_ >= kLinesPerFrameOffer) {
    FlushLogWindow();
    display_.Changed(screen_);
  }
}

void StatusScreen::ClearLogWindow() {
  // Eighteen blank lines are more than the window's 16 rows, so every earlier line is pushed out
  // before the flush.
  for (int i = 0; i < 18; ++i) logWindow_.Show(kBlankLine);
  FlushLogWindow();
}

void StatusScreen::EchoRow(std::string_view rowScreenText) {
  // Flushing first puts pending log lines on screen_ before the display hears of the change;
  // clearing the bottom line leaves no tail of a longer earlier echo.
  FlushLogWindow();
  ClearBottomLine();
  ShowText(screen_, kBottomRow, 3, kBrightWhite, kRed, rowScreenText);
  display_.Note(NoteKind::Row, WithoutFrameSide(rowScreenText));
  display_.Changed(screen_);
}

void StatusScreen::ShowSummary(const std::vector<SummaryScreenLine>& lines) {
  for (const SummaryScreenLine& line : lines) {
    // Right-aligns the label to end in column 40: "Calls:" (6 characters) starts at 35, column 41
    // stays blank and the value starts at 42.
    const int labelColumn = 41 - static_cast<int>(line.label.size());
    ShowText(screen_, line.row, labelColumn, kWhite, kRed, line.label);
    ShowText(screen_, line.row, 42, kBrightWhite, kRed, line.value);
    std::string note(line.label);
    note += ' ';
    note += line.value;
    display_.Note(NoteKind::SummaryLine, note);
  }
}

void StatusScreen::ShowBulletinWritten(std::string_view note, std::string_view totals,
                                       std::string_view time) {
  FlushLogWindow();
  ClearBottomLine();
  ShowText(screen_, kBottomRow, 3, kBrightWhite, kRed, totals);
  std::string status = "Written ";
  status += time;
  // resize pads and also cuts to 25, so a time longer than 17 characters loses its end.
  status.resize(kStatusWidth, ' ');
  ShowText(screen_, kStatusRow, kStatusColumn, kBrightWhite, kRed, status);
  display_.Note(NoteKind::Status, note);
  display_.Changed(screen_);
}

void StatusScreen::ShowClosingText(std::string_view text) {
  ShowCentredBottomLine(text);
  display_.Note(NoteKind::Closing, text);
}

void StatusScreen::ClearForExit() {
  screen_.SetColours(kBrightWhite, kBlack);
  screen_.Clear();
  display_.Present(screen_);
}

void StatusScreen::Pause(int seconds) {
  // A zero pause returns before the stop check too; without cells the wait is skipped but the
  // check still runs.
  if (seconds == 0) return;
  if (showsCells_) {
    Present();
    vesperton::Pause(clock_, seconds);
  }
  CheckForStopSignal();
}

void StatusScreen::SoundSignal() {
  if (!showsCells_) return;
  Present();
  vesperton::SoundSignal(clock_, speaker_);
}

void StatusScreen::Present() {
  FlushLogWindow();
  display_.Present(screen_);
}

void StatusScreen::FlushLogWindow() {
  linesSinceFlush_ = 0;
  if (logWindow_.HasPending()) logWindow_.FlushTo(screen_);
}

}  // namespace vesperton
