// bbsreport [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--minutes-available N] [--title TEXT]
//           [--html | --csv]
// Run in the board's directory: reads ACTIVITY.LOG once and reports the calls of a range of
// days (the 30 days before today unless told otherwise) with the figures the previous-day
// bulletins give for each day, the busiest hours, the callers with most calls, how calls ended
// and the connect speeds. On standard output: a summary for the terminal, a web page or CSV.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_date.h"
#include "base/stop_error.h"
#include "cli/option_parser.h"
#include "history/call_history.h"
#include "history/history_html.h"
#include "history/history_report.h"
#include "platform/console_mode.h"
#include "platform/native_file_system.h"
#include "platform/stop_signal.h"
#include "platform/system_clock.h"
#include "programs/tool_main.h"
#include "scan/log_survey.h"

namespace {

constexpr int kStandardOutput = 1;  // the same descriptor on every system

using vesperton::CalendarDate;

constexpr std::string_view kCommand = "bbsreport";
constexpr std::string_view kCopyright = "Copyright (C) 2026, The Vesperton Team";

constexpr int kDefaultDays = 30;
constexpr int kLongestRange = 100 * 365;  // two-digit years repeat after a century

// The years a date of the report is written in: four digits, and no year 0.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool InWrittenYears(CalendarDate date) { return date.year >= kFirstYear && date.year <= kLastYear; }

std::string CheckDate(std::string_view option, std::string_view value) {
  const std::optional<CalendarDate> date = vesperton::ParseIsoDate(value);
  if (date && InWrittenYears(*date)) return "";
  if (date) {
    return std::string(option) + " wants a day of the years 1 to 9999, not '" + std::string(value) +
           "'";
  }
  return std::string(option) + " wants a day written YYYY-MM-DD, not '" + std::string(value) + "'";
}

std::optional<std::int32_t> ParseMinutes(std::string_view value) {
  std::int32_t minutes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (minutes < 1 || minutes > 32767) return std::nullopt;
  return minutes;
}

constexpr vesperton::OptionSpec kOptionSpecs[] = {
    {"--from", "YYYY-MM-DD", "the first day of the range (default: 30 days before --to)",
     [](std::string_view value) { return CheckDate("--from", value); }},
    {"--to", "YYYY-MM-DD", "the last day of the range (default: yesterday)",
     [](std::string_view value) { return CheckDate("--to", value); }},
    {"--minutes-available", "N", "the minutes of a day the board is open (default 1440)",
     [](std::string_view value) -> std::string {
       if (ParseMinutes(value)) return "";
       return "--minutes-available wants a whole number from 1 to 32767, not '" +
              std::string(value) + "'";
     }},
    {"--html", "", "write the report as a web page"},
    {"--csv", "", "write the report as CSV, one line a day"},
    {"--title", "TEXT", "the board's name, at the head of the terminal report and the web page"},
};

std::string HelpText() {
  return "Usage: bbsreport [OPTION]...\n"
         "Run in the board's directory. Reports the calls in ACTIVITY.LOG, day by day, from\n"
         "--from to --to (default: the 30 days before today; a range that reaches past today\n"
         "ends at today), with the figures the previous-day bulletins give for each day, the\n"
         "busiest hours, the callers with most calls, how calls ended and the connect speeds:\n"
         "as a summary for the terminal, a web page (--html) or CSV (--csv), on standard\n"
         "output. Warnings about the log (line ends, days it does not cover) follow on\n"
         "standard error.\n"
         "\nOptions:\n" +
         vesperton::DescribeOptions(kOptionSpecs, "end of the options") +
         "\nExit status: 0 when done, 1 when ACTIVITY.LOG is missing or cannot be read,\n"
         "2 for a usage error.\nSee bbsreport(1) for more.\n";
}

enum class Output { Terminal, Html, Csv };

struct Arguments {
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> to;
  std::int32_t minutesAvailable = 1440;
  Output output = Output::Terminal;
  std::string title;
};

// Fills arguments from the parsed command line; "" or what is wrong, naming the option.
std::string TakeArguments(const vesperton::ParsedArguments& parsed, Arguments* arguments) {
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  if (parsed.Last("--html") != nullptr && parsed.Last("--csv") != nullptr) {
    return "options '--html' and '--csv' exclude each other";
  }
  if (parsed.Last("--html") != nullptr) arguments->output = Output::Html;
  if (parsed.Last("--csv") != nullptr) arguments->output = Output::Csv;
  if (const vesperton::GivenOption* from = parsed.Last("--from")) {
    arguments->from = vesperton::ParseIsoDate(from->value);
  }
  if (const vesperton::GivenOption* to = parsed.Last("--to")) {
    arguments->to = vesperton::ParseIsoDate(to->value);
  }
  if (const vesperton::GivenOption* title = parsed.Last("--title")) arguments->title = title->value;
  if (const vesperton::GivenOption* minutes = parsed.Last("--minutes-available")) {
    arguments->minutesAvailable = *ParseMinutes(minutes->value);
  }
  return "";
}

int UsageError(const std::string& error) {
  std::fputs(vesperton::UsageErrorText(kCommand, error).c_str(), stderr);
  return 2;
}

// The program, once its standard descriptors are sure to be open (ToolMain).
int Run(int argc, char** argv) {
  // Asked for its side effect: on Windows standard output and standard error then take the
  // bytes as they are, so that every line ends in LF alone there too.
  (void)vesperton::ConsoleMode::Detect();
  const vesperton::ParsedArguments parsed =
      vesperton::ParseArguments(kOptionSpecs, vesperton::OperandOrder::Mixed, argc, argv);
  if (parsed.action == vesperton::CommandLineAction::ShowHelp) {
    return vesperton::PrintToStandardOutput(HelpText());
  }
  if (parsed.action == vesperton::CommandLineAction::ShowVersion) {
    return vesperton::PrintToStandardOutput(vesperton::VersionText(kCommand, kCopyright));
  }
  if (parsed.action == vesperton::CommandLineAction::UsageError) return UsageError(parsed.error);
  Arguments arguments;
  if (std::string error = TakeArguments(parsed, &arguments); !error.empty()) {
    return UsageError(error);
  }
  vesperton::SystemClock clock;
  const CalendarDate today = clock.Today();
  CalendarDate to =
      arguments.to.value_or(arguments.from ? vesperton::AddDays(*arguments.from, kDefaultDays - 1)
                                           : vesperton::AddDays(today, -1));
  // No log holds a day to come: a range reaching past today ends at today.
  if (vesperton::DaysBetween(today, to) > 0) to = today;
  const CalendarDate from = arguments.from.value_or(vesperton::AddDays(to, 1 - kDefaultDays));
  // Given days are in those years already; a day counted from one of them may not be.
  if (!InWrittenYears(to)) {
    return UsageError("the 30 days from --from " + vesperton::IsoDate(from) +
                      " would end past the year 9999; give --to as well");
  }
  if (!InWrittenYears(from)) {
    return UsageError("the 30 days up to --to " + vesperton::IsoDate(to) +
                      " would start before the year 1; give --from as well");
  }
  if (vesperton::DaysBetween(today, from) > 0) {
    return UsageError("the range starts after today: no log holds a day to come");
  }
  const int days = vesperton::DaysBetween(from, to) + 1;
  if (days < 1 || days > kLongestRange) {
    return UsageError("the range from --from to --to must run forward and span at most " +
                      std::to_string(kLongestRange) + " days");
  }
  const std::unique_ptr<vesperton::FileSystem> nativeFiles = vesperton::NewNativeFileSystem();
  vesperton::FileSystem& files = *nativeFiles;
  const std::string log = files.ResolveIgnoringCase("ACTIVITY.LOG");
  if (!files.Exists(log)) {
    std::fputs("bbsreport: ACTIVITY.LOG not found!\n", stderr);
    return 1;
  }
  std::string report;
  std::vector<std::string> warnings;
  try {
    std::optional<std::string> logWarning;
    const vesperton::CallHistory history = vesperton::ReadCallHistory(
        files, log, "ACTIVITY.LOG", from, to, &vesperton::ThreadsWithoutStopSignals(), &logWarning);
    bool countedACall = false;
    for (const vesperton::CallHistory::Day& day : history.days) {
      countedACall = countedACall || day.totals.calls + day.totals.localLogins > 0;
    }
    warnings = vesperton::LogSurveyWarnings(
        history.survey, from, to,
        to == today ? vesperton::ReportDayState::StillRunning : vesperton::ReportDayState::Over,
        countedACall);
    if (logWarning) warnings.push_back(*logWarning);
    switch (arguments.output) {
      case Output::Terminal:
        report =
            vesperton::HistoryTerminalText(history, arguments.minutesAvailable, arguments.title);
        break;
      case Output::Html:
        report = vesperton::HistoryHtml(history, arguments.minutesAvailable, arguments.title);
        break;
      case Output::Csv:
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
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return vesperton::ToolMain(kCommand, Run, argc, argv); }
