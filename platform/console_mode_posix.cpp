#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/stop_request.h"
#include "platform/console_mode.h"
#include "platform/terminal_display.h"

namespace vesperton {
namespace {

// Reads one key: from a terminal in raw mode a whole escape sequence arrives in one read, so
// a larger buffer swallows it; from a pipe only one byte, to leave the rest for the next wait.
int ReadKey(int inputFd, bool raw) {
  unsigned char buffer[16];
  const size_t wanted = raw ? sizeof buffer : 1;
  for (;;) {
    ssize_t got = read(inputFd, buffer, wanted);
    if (got > 0) return buffer[0];
    if (got == 0) return -1;
    if (errno != EINTR || PendingStopSignal() != 0) return -1;
  }
}

long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000L;
}

// One write that takes what fd can take now and never waits.
ssize_t WriteWithoutWaiting(int fd, std::string_view bytes) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = write(fd, bytes.data(), bytes.size());
  const int savedErrno = errno;
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
  errno = savedErrno;
  return written;
}

}  // namespace

ConsoleMode ConsoleMode::Detect() {
  ConsoleMode mode = Decide(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                            std::getenv("TERM"), std::getenv("NO_COLOR"));
  if (mode.outputIsTerminal) {
    const TerminalSize size = MeasureTerminal(STDOUT_FILENO);
    mode.columns = size.columns;
    mode.rows = size.rows;
  }
  return mode;
}

int WaitForKey(int inputFd) {
  termios saved{};
  const bool raw = tcgetattr(inputFd, &saved) == 0;
  if (raw) {
    termios keys = saved;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(inputFd, TCSANOW, &keys);
  }
  const int key = ReadKey(inputFd, raw);
  if (raw) tcsetattr(inputFd, TCSANOW, &saved);
  return key;
}

bool WriteFully(int fd, std::string_view bytes) {
  // Set when a stop signal has come: from then on no wait goes past it.
  long deadline = -1;
  while (!bytes.empty()) {
    if (deadline < 0 && PendingStopSignal() != 0) {
      deadline = MonotonicMilliseconds() + kStoppingPatienceMilliseconds;
    }
    ssize_t written;
    if (deadline < 0) {
      written = write(fd, bytes.data(), bytes.size());
    } else {
      const long left = deadline - MonotonicMilliseconds();
      pollfd ready{fd, POLLOUT, 0};
      if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0) {
        errno = ETIMEDOUT;
        return false;
      }
      written = WriteWithoutWaiting(fd, bytes);
    }
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // Someone made the terminal non-blocking: wait, not fail. A signal ends the wait early.
      if (deadline < 0) {
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, -1);
      }
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace vesperton
