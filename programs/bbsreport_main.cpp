// bbsreport [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--minutes-available N] [--title TEXT]
//           [--html | --csv] [--output FILE [--follow]]
// Run in the board's directory: reads ACTIVITY.LOG once and reports the calls of a range of
// days (the 30 days before today unless told otherwise) with the figures the previous-day
// bulletins give for each day, the busiest hours, the callers with most calls, how calls ended
// and the connect speeds. On standard output, or replaced in one step in the --output file: a
// summary for the terminal, a web page or CSV. With --follow it stays and keeps that file
// current while the host writes the log.

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "base/stop_request.h"
#include "cli/option_parser.h"
#include "platform/console_mode.h"
#include "platform/native_file_system.h"
#include "platform/stop_signal.h"
#include "platform/system_clock.h"
#include "programs/report_run.h"
#include "programs/tool_main.h"

namespace {

using vesperton::CalendarDate;

constexpr std::string_view kCommand = "bbsreport";
constexpr std::string_view kCopyright = "Copyright (C) 2026, The Vesperton Team";

std::string CheckDate(std::string_view option, std::string_view value) {
  const std::optional<CalendarDate> date = vesperton::ParseIsoDate(value);
  if (date && vesperton::InWrittenYears(*date)) return "";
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
    {"--output", "FILE", "write the report to FILE, replacing it in one step"},
    {"--follow", "", "stay, and keep the --output file current while the log grows"},
};

std::string HelpText() {
  return "Usage: bbsreport [OPTION]...\n"
         "Run in the board's directory. Reports the calls in ACTIVITY.LOG, day by day, from\n"
         "--from to --to (default: the 30 days before today; a range that reaches past today\n"
         "ends at today), with the figures the previous-day bulletins give for each day, the\n"
         "busiest hours, the callers with most calls, how calls ended and the connect speeds:\n"
         "as a summary for the terminal, a web page (--html) or CSV (--csv), on standard\n"
         "output or in the --output file. With --follow it stays running and writes that file\n"
         "again after each change of the log (a range counted from today moves on at midnight).\n"
         "Warnings about the log (line ends, days it does not cover) follow on standard error.\n"
         "\nOptions:\n" +
         vesperton::DescribeOptions(kOptionSpecs, "end of the options") +
         "\nExit status: 0 when done, 1 when ACTIVITY.LOG is missing or cannot be read or the\n"
         "report cannot be written, 2 for a usage error; with --follow, ended by the signal\n"
         "that stopped it.\nSee bbsreport(1) for more.\n";
}

struct Arguments {
  vesperton::ReportOptions report;
  bool follow = false;
};

// Fills arguments from the parsed command line; "" or what is wrong, naming the option.
std::string TakeArguments(const vesperton::ParsedArguments& parsed, Arguments* arguments) {
  vesperton::ReportOptions& report = arguments->report;
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  if (parsed.Last("--html") != nullptr && parsed.Last("--csv") != nullptr) {
    return "options '--html' and '--csv' exclude each other";
  }
  if (parsed.Last("--html") != nullptr) report.form = vesperton::ReportForm::Html;
  if (parsed.Last("--csv") != nullptr) report.form = vesperton::ReportForm::Csv;
  if (const vesperton::GivenOption* from = parsed.Last("--from")) {
    report.from = vesperton::ParseIsoDate(from->value);
  }
  if (const vesperton::GivenOption* to = parsed.Last("--to")) {
    report.to = vesperton::ParseIsoDate(to->value);
  }
  if (const vesperton::GivenOption* title = parsed.Last("--title")) report.title = title->value;
  if (const vesperton::GivenOption* minutes = parsed.Last("--minutes-available")) {
    report.minutesAvailable = *ParseMinutes(minutes->value);
  }
  if (const vesperton::GivenOption* output = parsed.Last("--output")) {
    if (output->value.empty()) return "option '--output' wants a file name";
    report.outputFile = output->value;
  }
  arguments->follow = parsed.Last("--follow") != nullptr;
  if (arguments->follow && report.outputFile.empty()) {
    return "option '--follow' goes with '--output': it keeps that file current";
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
  if (std::string error; !vesperton::RangeOn(arguments.report, clock.Today(), &error)) {
    return UsageError(error);
  }
  const std::unique_ptr<vesperton::FileSystem> files = vesperton::NewNativeFileSystem();
  vesperton::ReportEnvironment environment{
      clock, *files, &vesperton::ThreadsWithoutStopSignals(),
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }};
  if (arguments.report.outputFile.empty()) {
    return vesperton::ReportOnce(arguments.report, environment);
  }
  // Written to a file, the report is put right on a stop signal: its temporary file goes, and
  // the program ends by the signal.
  vesperton::InstallStopSignalHandlers();
  try {
    if (arguments.follow) vesperton::FollowReport(arguments.report, environment);
    const int status = vesperton::ReportOnce(arguments.report, environment);
    if (const int signalNumber = vesperton::PendingStopSignal(); signalNumber != 0) {
      vesperton::EndBySignal(signalNumber);
    }
    return status;
  } catch (const vesperton::StopRequested& request) {
    vesperton::EndBySignal(request.signalNumber);
  }
}

}  // namespace

int main(int argc, char** argv) { return vesperton::ToolMain(kCommand, Run, argc, argv); }
