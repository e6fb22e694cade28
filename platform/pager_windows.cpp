#include <cstdio>
#include <cstdlib>

#include "platform/pager.h"

namespace vesperton {

// The console has no pager that shows colours; only one the user names is run.
std::string PagerCommand() {
  const char* pager = std::getenv("PAGER");
  if (pager == nullptr) return "";
  const std::string command = pager;
  return command == "cat" ? "" : command;
}

PagerResult ShowThroughPager(const std::string& command, const std::function<void(int fd)>& write) {
  if (std::getenv("LESS") == nullptr) _putenv("LESS=FRX");
  if (std::getenv("LV") == nullptr) _putenv("LV=-c");
  std::FILE* pager = _popen(command.c_str(), "wb");
  if (pager == nullptr) return PagerResult::NotStarted;
  std::fflush(pager);
  write(_fileno(pager));
  _pclose(pager);
  return PagerResult::Shown;
}

}  // namespace vesperton
