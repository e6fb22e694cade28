// The terminal on POSIX: its size from the tty, and the signals that say it changed or that the
// process is stopped and continued.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console_mode.h"
#include "platform/terminal_display.h"
#include "platform/terminal_events.h"

namespace vesperton {
namespace {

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
  if (terminalFd >= 0) WriteFully(terminalFd, kTerminalLeaveSequence);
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

}  // namespace

TerminalSize MeasureTerminal(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

void TakeTerminal(int fd) {
  resizePending = 0;
  resumePending = 0;
  terminalFd = fd;
  InstallHandler(SIGWINCH, OnWindowChange, &oldWinch);
  InstallHandler(SIGCONT, OnContinue, &oldCont);
  sigaction(SIGTSTP, nullptr, &oldTstp);
  // Started with SIGTSTP ignored (no job control): stopping would leave nobody to continue us.
  if (oldTstp.sa_handler != SIG_IGN) InstallHandler(SIGTSTP, OnTerminalStop, nullptr);
}

void GiveTerminalBack(int) {
  terminalFd = -1;
  sigaction(SIGWINCH, &oldWinch, nullptr);
  sigaction(SIGCONT, &oldCont, nullptr);
  sigaction(SIGTSTP, &oldTstp, nullptr);
}

bool TerminalEventPending() { return resizePending || resumePending; }

TerminalEvents TakeTerminalEvents(int) {
  TerminalEvents events;
  if (resumePending) {
    events.resumed = true;
    resumePending = 0;
    resizePending = 0;
  } else if (resizePending) {
    events.resized = true;
    resizePending = 0;
  }
  return events;
}

bool WriteFrame(int fd, std::string_view bytes) {
  StopSignalHold hold;
  return WriteFully(fd, bytes);
}

void ForgetTerminal() { terminalFd = -1; }

}  // namespace vesperton
