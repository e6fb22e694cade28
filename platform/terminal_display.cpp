#include "platform/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/console_mode.h"
#include "platform/cp437.h"

namespace vesperton {
namespace {

constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kClearSequence = "\x1b[0m\x1b[2J";

// PC colour number to ANSI colour number: the two palettes order blue and red the other way.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Shared with the signal handlers, which may only touch these.
volatile std::sig_atomic_t terminalFd = -1;
volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t resumePending = 0;

extern "C" void OnWindowChange(int) { resizePending = 1; }

extern "C" void OnContinue(int) { resumePending = 1; }

// Gives the user's shell a usable terminal, then stops for real; runs on after SIGCONT.
extern "C" void OnTerminalStop(int) {
  const int savedErrno = errno;
  if (terminalFd >= 0) WriteFully(terminalFd, kLeaveSequence);
  struct sigaction stopNow {};
  stopNow.sa_handler = SIG_DFL;
  sigemptyset(&stopNow.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stopNow, &ours);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  resumePending = 1;
  errno = savedErrno;
}

// SA_RESTART: a resize must not fail the log reads of the rest of the program with EINTR.
void InstallHandler(int signalNumber, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, old);
}

// Holds SIGTSTP back while it lives, so that the stop handler never cuts a sequence in two.
class StopSignalHold {
 public:
  StopSignalHold() {
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stopSignal, &previous_);
  }
  ~StopSignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalHold(const StopSignalHold&) = delete;
  StopSignalHold& operator=(const StopSignalHold&) = delete;

 private:
  sigset_t previous_;
};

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

TerminalSize MeasureTerminal(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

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
  size_ = options_.measure();
  InstallSignalHandlers();
  frame_.assign(kEnterSequence);
  Send();
}

TerminalDisplay::~TerminalDisplay() { Restore(); }

void TerminalDisplay::Changed(const Screen& screen) {
  if (resizePending || resumePending) {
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
  StopSignalHold hold;
  if (drawing_ || stalled_) WriteFully(options_.fd, kLeaveSequence);
  drawing_ = false;
  RestoreSignalHandlers();
}

void TerminalDisplay::Draw(const Screen& screen) {
  if (!drawing_) return;
  frame_.clear();
  TakeSignals();
  AppendChangedCells(screen);
  Send();
  drawnVersion_ = screen.version();
  lastFrame_ = options_.now();
}

void TerminalDisplay::TakeSignals() {
  if (resumePending) {
    resumePending = 0;
    resizePending = 0;
    frame_.append(kEnterSequence);
    Resize();
  } else if (resizePending) {
    resizePending = 0;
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
  StopSignalHold hold;
  if (!WriteFully(options_.fd, frame_)) {
    // A terminal that stalled while the program was stopping may still take the way back to
    // the shell's screen, once; a vanished one takes nothing more.
    stalled_ = errno == ETIMEDOUT;
    drawing_ = false;
    terminalFd = -1;
  }
}

void TerminalDisplay::InstallSignalHandlers() {
  resizePending = 0;
  resumePending = 0;
  terminalFd = options_.fd;
  InstallHandler(SIGWINCH, OnWindowChange, &oldWinch_);
  InstallHandler(SIGCONT, OnContinue, &oldCont_);
  sigaction(SIGTSTP, nullptr, &oldTstp_);
  // Started with SIGTSTP ignored (no job control): stopping would leave nobody to continue us.
  if (oldTstp_.sa_handler != SIG_IGN) InstallHandler(SIGTSTP, OnTerminalStop, nullptr);
}

void TerminalDisplay::RestoreSignalHandlers() {
  terminalFd = -1;
  sigaction(SIGWINCH, &oldWinch_, nullptr);
  sigaction(SIGCONT, &oldCont_, nullptr);
  sigaction(SIGTSTP, &oldTstp_, nullptr);
}

}  // namespace vesperton
