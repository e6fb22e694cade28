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
volatile std::sig_atomic_t terminal_fd = -1;
volatile std::sig_atomic_t resize_pending = 0;
volatile std::sig_atomic_t resume_pending = 0;

extern "C" void OnWindowChange(int) { resize_pending = 1; }

extern "C" void OnContinue(int) { resume_pending = 1; }

// Gives the user's shell a usable terminal, then stops for real; runs on after SIGCONT.
extern "C" void OnTerminalStop(int) {
  const int saved_errno = errno;
  if (terminal_fd >= 0) WriteFully(terminal_fd, kLeaveSequence);
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_now, &ours);
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  resume_pending = 1;
  errno = saved_errno;
}

// SA_RESTART: a resize must not fail the log reads of the rest of the program with EINTR.
void InstallHandler(int signal_number, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, old);
}

// Holds SIGTSTP back while it lives, so that the stop handler never cuts a sequence in two.
class StopSignalHold {
 public:
  StopSignalHold() {
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop_signal, &previous_);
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
  if (resize_pending || resume_pending) {
    Draw(screen);
    return;
  }
  if (++changed_calls_ < kChangedCallsPerClockLook) return;
  changed_calls_ = 0;
  if (screen.version() == drawn_version_) return;
  if (options_.now() - last_frame_ < kFrameInterval) return;
  Draw(screen);
}

void TerminalDisplay::Present(const Screen& screen) { Draw(screen); }

void TerminalDisplay::Restore() {
  if (restored_) return;
  restored_ = true;
  StopSignalHold hold;
  if (drawing_) WriteFully(options_.fd, kLeaveSequence);
  drawing_ = false;
  RestoreSignalHandlers();
}

void TerminalDisplay::Draw(const Screen& screen) {
  if (!drawing_) return;
  frame_.clear();
  TakeSignals();
  AppendChangedCells(screen);
  Send();
  drawn_version_ = screen.version();
  last_frame_ = options_.now();
}

void TerminalDisplay::TakeSignals() {
  if (resume_pending) {
    resume_pending = 0;
    resize_pending = 0;
    frame_.append(kEnterSequence);
    Resize();
  } else if (resize_pending) {
    resize_pending = 0;
    frame_.append(kClearSequence);
    Resize();
  }
}

void TerminalDisplay::Resize() {
  size_ = options_.measure();
  redraw_all_ = true;
  cursor_row_ = 0;
  attribute_on_terminal_ = -1;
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
      if (!redraw_all_ && cell == shown) continue;
      AppendCell(row, column, cell);
      shown = cell;
    }
  }
  redraw_all_ = false;
}

void TerminalDisplay::AppendCell(int row, int column, const Cell& cell) {
  if (row != cursor_row_ || column != cursor_column_) {
    frame_.append("\x1b[");
    AppendNumber(row, &frame_);
    frame_.push_back(';');
    AppendNumber(column, &frame_);
    frame_.push_back('H');
  }
  if (options_.colour && cell.attribute != attribute_on_terminal_) {
    AppendSgr(cell.attribute, &frame_);
    attribute_on_terminal_ = cell.attribute;
  }
  frame_.append(Cp437Glyph(cell.character));
  cursor_row_ = row;
  cursor_column_ = column + 1;
}

void TerminalDisplay::Send() {
  if (frame_.empty()) return;
  StopSignalHold hold;
  if (!WriteFully(options_.fd, frame_)) {
    drawing_ = false;
    terminal_fd = -1;
  }
}

void TerminalDisplay::InstallSignalHandlers() {
  resize_pending = 0;
  resume_pending = 0;
  terminal_fd = options_.fd;
  InstallHandler(SIGWINCH, OnWindowChange, &old_winch_);
  InstallHandler(SIGCONT, OnContinue, &old_cont_);
  sigaction(SIGTSTP, nullptr, &old_tstp_);
  // Started with SIGTSTP ignored (no job control): stopping would leave nobody to continue us.
  if (old_tstp_.sa_handler != SIG_IGN) InstallHandler(SIGTSTP, OnTerminalStop, nullptr);
}

void TerminalDisplay::RestoreSignalHandlers() {
  terminal_fd = -1;
  sigaction(SIGWINCH, &old_winch_, nullptr);
  sigaction(SIGCONT, &old_cont_, nullptr);
  sigaction(SIGTSTP, &old_tstp_, nullptr);
}

}  // namespace vesperton
