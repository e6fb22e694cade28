#ifndef VESPERTON_PLATFORM_PAGER_H_
#define VESPERTON_PLATFORM_PAGER_H_

#include <functional>
#include <string>
#include <string_view>

namespace vesperton {

// The pager to show text taller than the window through, as git chooses it: $PAGER, else the
// system's own ("less -R" where there is one). "" when there is none, or $PAGER is empty or
// "cat".
std::string PagerCommand();

enum class PagerResult { Shown, NotStarted };

// Runs `command` through the shell, with what `write` writes to the descriptor it is given on
// the pager's standard input, and waits for it to end; the pager owns the terminal meanwhile. A
// pager quit before it read everything is Shown. NotStarted when the command cannot be run (no
// shell, not found): nothing was shown. Sets LESS=FRX and LV=-c for the pager when they are unset,
// so that less and lv show colours.
PagerResult ShowThroughPager(const std::string& command, const std::function<void(int fd)>& write);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_PAGER_H_
