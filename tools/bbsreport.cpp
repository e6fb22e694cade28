// bbsreport [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--minutes-available N] [--html | --csv]
// Run in the board's directory: reads ACTIVITY.LOG once and reports the calls of a range of
// days (the 30 days before today unless told otherwise) with the figures the previous-day
// bulletins give for each day, the busiest hours, the callers with most calls, how calls ended
// and the connect speeds. On standard output: a summary for the terminal, a web page or CSV.


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "base/stop_error.h"
#include "platform/console_mode.h"
#include "platform/native_file_system.h"
#include "platform/system_clock.h"
#include "tools/call_history.h"
#include "tools/history_html.h"
#include "tools/history_report.h"

namespace {

constexpr int kStandardOutput = 1;  // the same descriptor on every system

using vesperton::CalendarDate;

constexpr const char* kUsage =
    "usage: bbsreport [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--minutes-available N]\n"
    "                 [--html | --csv]\n"
    "Run in the board's directory. Reports the calls in ACTIVITY.LOG, day by day, from --from\n"
    "to --to (default: the 30 days before today), as a summary for the terminal, a web page\n"
    "(--html) or CSV (--csv). --minutes-available sets the minutes of a day (default 1440).\n";

constexpr int kDefaultDays = 30;
constexpr int kLongestRange = 100 * 365;  // two-digit years repeat after a century

enum class Output { kTerminal, kHtml, kCsv };

struct Arguments {
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> to;
  std::int32_t minutesAvailable = 1440;
  Output output = Output::kTerminal;
};

bool ParseArguments(int argc, char** argv, Arguments* arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if ((word == "--html" || word == "--csv") && arguments->output == Output::kTerminal) {
      arguments->output = word == "--html" ? Output::kHtml : Output::kCsv;
    } else if ((word == "--from" || word == "--to") && i + 1 < argc) {
      const std::optional<CalendarDate> date = vesperton::ParseIsoDate(argv[++i]);
      if (!date) return false;
      (word == "--from" ? arguments->from : arguments->to) = date;
    } else if (word == "--minutes-available" && i + 1 < argc) {
      char* end = nullptr;
      errno = 0;
      const long minutes = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || errno != 0 || minutes < 1 || minutes > 32767) return false;
      arguments->minutesAvailable = static_cast<std::int32_t>(minutes);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, &arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  vesperton::SystemClock clock;
  const CalendarDate today = clock.Today();
  const CalendarDate to =
      arguments.to.value_or(arguments.from ? vesperton::AddDays(*arguments.from, kDefaultDays - 1)
                                           : vesperton::AddDays(today, -1));
  const CalendarDate from = arguments.from.value_or(vesperton::AddDays(to, 1 - kDefaultDays));
  const int days = vesperton::DaysBetween(from, to) + 1;
  if (days < 1 || days > kLongestRange) {
    std::fprintf(stderr, "bbsreport: the range must run forward and span at most %d days\n",
                 kLongestRange);
    return 2;
  }
  const std::unique_ptr<vesperton::FileSystem> nativeFiles = vesperton::NewNativeFileSystem();
  vesperton::FileSystem& files = *nativeFiles;
  const std::string log = files.ResolveIgnoringCase("ACTIVITY.LOG");
  if (!files.Exists(log)) {
    std::fputs("bbsreport: ACTIVITY.LOG not found!\n", stderr);
    return 1;
  }
  std::string report;
  try {
    const vesperton::CallHistory history =
        vesperton::ReadCallHistory(files, log, "ACTIVITY.LOG", from, to);
    switch (arguments.output) {
      case Output::kTerminal:
        report = vesperton::HistoryTerminalText(history, arguments.minutesAvailable);
        break;
      case Output::kHtml:
        report = vesperton::HistoryHtml(history, arguments.minutesAvailable);
        break;
      case Output::kCsv:
        report = vesperton::HistoryCsv(history, arguments.minutesAvailable);
        break;
    }
  } catch (const vesperton::StopError& error) {
    std::fprintf(stderr, "bbsreport: %s (%s)\n", error.message().c_str(), error.place().c_str());
    return 1;
  }
  if (!vesperton::WriteFully(kStandardOutput, report)) {
    std::fprintf(stderr, "bbsreport: standard output: %s\n", vesperton::StopMessageForErrno(errno));
    return 1;
  }
  return 0;
}
