// The terminal on POSIX: cells as escape sequences and UTF-8 glyphs, its size from the tty, and
// the signals that say it changed or that the process is stopped and continued.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/console_mode.h"
#include "platform/terminal_display.h"
#include "platform/terminal_display_system.h"
#include "text/cp437.h"

namespace vesperton {
namespace {

// The alternate screen, cursor hidden, no autowrap, cleared; and the way back.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kClearSequence = "\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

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

// The frame being built, and what the terminal is known to show. Only the display's thread
// touches it.
struct Frame {
  bool colour = true;
  std::string bytes;
  int cursorRow = 0;  // 0 when unknown
  int cursorColumn = 0;
  int attribute = -1;  // -1 when unknown
};
Frame frame;

// The screen was switched or cleared: cursor and colours are the terminal's again.
void StartOver(std::string_view sequence) {
  frame.bytes.append(sequence);
  frame.cursorRow = 0;
  frame.attribute = -1;
}

// Shared with the signal handlers, which may only touch these.
volatile std::sig_atomic_t terminalFd = -1;
volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t resumePending = 0;

struct sigaction oldWinch {};
struct sigaction oldTstp {};
struct sigaction oldCont {};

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

// Holds SIGTSTP back for the write, so that the stop handler never cuts a sequence in two.
bool WriteWhole(int fd, std::string_view bytes) {
  StopSignalHold hold;
  return WriteFully(fd, bytes);
}

}  // namespace

std::string SgrForAttribute(std::uint8_t attribute) {
  std::string sgr;
  AppendSgr(attribute, &sgr);
  return sgr;
}

TerminalSize MeasureTerminal(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

void TakeTerminal(int fd, bool colour) {
  resizePending = 0;
  resumePending = 0;
  terminalFd = fd;
  frame = Frame{};
  frame.colour = colour;
  StartOver(kEnterSequence);
  InstallHandler(SIGWINCH, OnWindowChange, &oldWinch);
  InstallHandler(SIGCONT, OnContinue, &oldCont);
  sigaction(SIGTSTP, nullptr, &oldTstp);
  // Started with SIGTSTP ignored (no job control): stopping would leave nobody to continue us.
  if (oldTstp.sa_handler != SIG_IGN) InstallHandler(SIGTSTP, OnTerminalStop, nullptr);
}

void GiveTerminalBack(int fd, bool reachable) {
  if (reachable) WriteWhole(fd, kLeaveSequence);
  terminalFd = -1;
  sigaction(SIGWINCH, &oldWinch, nullptr);
  sigaction(SIGCONT, &oldCont, nullptr);
  sigaction(SIGTSTP, &oldTstp, nullptr);
}

bool TerminalEventPending() { return resizePending || resumePending; }

bool TakeTerminalChange(int) {
  if (resumePending) {
    resumePending = 0;
    resizePending = 0;
    StartOver(kEnterSequence);  // the stop handler left the alternate screen
    return true;
  }
  if (resizePending) {
    resizePending = 0;
    StartOver(kClearSequence);
    return true;
  }
  return false;
}

void DrawCell(int row, int column, const Cell& cell) {
  if (row != frame.cursorRow || column != frame.cursorColumn) {
    frame.bytes.append("\x1b[");
    AppendNumber(row, &frame.bytes);
    frame.bytes.push_back(';');
    AppendNumber(column, &frame.bytes);
    frame.bytes.push_back('H');
  }
  if (frame.colour && cell.attribute != frame.attribute) {
    AppendSgr(cell.attribute, &frame.bytes);
    frame.attribute = cell.attribute;
  }
  frame.bytes.append(Cp437Glyph(cell.character));
  frame.cursorRow = row;
  // Autowrap is off while the display lives, so even the terminal's last cell can be written
  // without scrolling it: a 80x25 terminal shows every cell of the screen.
  frame.cursorColumn = column + 1;
}

bool SendFrame(int fd) {
  if (frame.bytes.empty()) return true;
  const bool sent = WriteWhole(fd, frame.bytes);
  frame.bytes.clear();
  return sent;
}

void ForgetTerminal() { terminalFd = -1; }

}  // namespace vesperton
