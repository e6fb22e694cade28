#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console_mode.h"
#include "platform/pager.h"

namespace vesperton {

std::string PagerCommand() {
  const char* pager = std::getenv("PAGER");
  if (pager == nullptr) return "less -R";
  const std::string command = pager;
  return command == "cat" ? "" : command;
}

PagerResult ShowThroughPager(const std::string& command, const std::function<void(int fd)>& write) {
  ::setenv("LESS", "FRX", /*overwrite=*/0);
  ::setenv("LV", "-c", /*overwrite=*/0);
  std::FILE* pager = ::popen(command.c_str(), "w");
  if (pager == nullptr) return PagerResult::NotStarted;
  // A pager quit early closes its end: the rest of the text is simply not wanted.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  write(::fileno(pager));
  const int status = ::pclose(pager);
  ::sigaction(SIGPIPE, &saved, nullptr);
  // The shell's "command not found" and "cannot run": it showed nothing.
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)) {
    return PagerResult::NotStarted;
  }
  return PagerResult::Shown;
}

}  // namespace vesperton
