// bbsview FILE.BBS: shows a bulletin as the host's callers see it, colours, box characters and
// "-- more --" pauses included. Piped or redirected, it prints plain UTF-8 text.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "platform/console_mode.h"
#include "platform/stop_signal.h"
#include "tools/bulletin_view.h"

namespace {

// The whole file in *contents, or the errno of the failure.
int ReadWholeFile(const char* name, std::string* contents) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      contents->append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  close(fd);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bbsview FILE.BBS\n");
    return 2;
  }
  std::string bulletin;
  if (const int error = ReadWholeFile(argv[1], &bulletin); error != 0) {
    std::fprintf(stderr, "bbsview: %s: %s\n", argv[1], vesperton::StopMessageForErrno(error));
    return 1;
  }
  // Ctrl-C during a "-- more --" wait must end the wait, not the process in raw mode.
  vesperton::InstallStopSignalHandlers();
  const vesperton::ConsoleMode mode = vesperton::ConsoleMode::Detect();
  if (vesperton::ShowBulletin(bulletin, mode, STDIN_FILENO, STDOUT_FILENO)) return 0;
  const int stopSignal = vesperton::PendingStopSignal();
  return stopSignal != 0 ? 128 + stopSignal : 1;
}
