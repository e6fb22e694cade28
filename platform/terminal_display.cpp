#include "platform/terminal_display.h"

#include <algorithm>
#include <cerrno>

#include "text/cp437.h"
#include "platform/terminal_events.h"

namespace vesperton {
namespace {

constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kClearSequence = "\x1b[0m\x1b[2J";

// PC colour number to ANSI colour number: the two palettes order blue and red the other way.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int number, std::string* out) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) out->push_back(digits[--count]);
}

void AppendSgr(std::uint8_t attribute, std::string* out) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  out->append("\x1b[0");
  if ((attribute & 0x80) != 0) out->append(";5");
  out->push_back(';');
  AppendNumber((foreground < 8 ? 30 : 90) + kAnsiColourOfPc[foreground & 0x07], out);
  out->push_back(';');
  AppendNumber(40 + kAnsiColourOfPc[background], out);
  out->push_back('m');
}

}  // namespace

std::string SgrForAttribute(std::uint8_t attribute) {
  std::string sgr;
  AppendSgr(attribute, &sgr);
  return sgr;
}

TerminalDisplay::TerminalDisplay(Options options) : options_(std::move(options)) {
  if (!options_.measure) {
    options_.measure = [fd = options_.fd] { return MeasureTerminal(fd); };
  }
  if (!options_.now) options_.now = [] { return std::chrono::steady_clock::now(); };
  TakeTerminal(options_.fd);
  size_ = options_.measure();
  frame_.assign(kEnterSequence);
  Send();
}

TerminalDisplay::~TerminalDisplay() { Restore(); }

void TerminalDisplay::Changed(const Screen& screen) {
  if (TerminalEventPending()) {
    Draw(screen);
    return;
  }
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
  if (drawing_ || stalled_) WriteFrame(options_.fd, kTerminalLeaveSequence);
  drawing_ = false;
  GiveTerminalBack(options_.fd);
}

void TerminalDisplay::Draw(const Screen& screen) {
  if (!drawing_) return;
  frame_.clear();
  TakeEvents();
  AppendChangedCells(screen);
  Send();
  drawnVersion_ = screen.version();
  lastFrame_ = options_.now();
}

void TerminalDisplay::TakeEvents() {
  const TerminalEvents events = TakeTerminalEvents(options_.fd);
  if (events.resumed) {
    frame_.append(kEnterSequence);
    Resize();
  } else if (events.resized) {
    frame_.append(kClearSequence);
    Resize();
  }
}

void TerminalDisplay::Resize() {
  size_ = options_.measure();
  redrawAll_ = true;
  cursorRow_ = 0;
  attributeOnTerminal_ = -1;
}

void TerminalDisplay::AppendChangedCells(const Screen& screen) {
  const int rows = std::min(size_.rows, Screen::kRows);
  const int columns = std::min(size_.columns, Screen::kColumns);
  // Autowrap is off while the display lives, so even the terminal's last cell can be written
  // without scrolling it: a 80x25 terminal shows every cell of the screen.
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& shown = shown_[(row - 1) * Screen::kColumns + (column - 1)];
      if (!redrawAll_ && cell == shown) continue;
      AppendCell(row, column, cell);
      shown = cell;
    }
  }
  redrawAll_ = false;
}

void TerminalDisplay::AppendCell(int row, int column, const Cell& cell) {
  if (row != cursorRow_ || column != cursorColumn_) {
    frame_.append("\x1b[");
    AppendNumber(row, &frame_);
    frame_.push_back(';');
    AppendNumber(column, &frame_);
    frame_.push_back('H');
  }
  if (options_.colour && cell.attribute != attributeOnTerminal_) {
    AppendSgr(cell.attribute, &frame_);
    attributeOnTerminal_ = cell.attribute;
  }
  frame_.append(Cp437Glyph(cell.character));
  cursorRow_ = row;
  cursorColumn_ = column + 1;
}

void TerminalDisplay::Send() {
  if (frame_.empty()) return;
  if (!WriteFrame(options_.fd, frame_)) {
    // A terminal that stalled while the program was stopping may still take the way back to
    // the shell's screen, once; a vanished one takes nothing more.
    stalled_ = errno == ETIMEDOUT;
    drawing_ = false;
    ForgetTerminal();
  }
}

}  // namespace vesperton
