#include "programs/report_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "bulletin/bulletin_writer.h"
#include "history/growing_history.h"
#include "history/history_report.h"
#include "platform/console_mode.h"
#include "scan/log_survey.h"

namespace vesperton {
namespace {

constexpr int kStandardOutput = 1;  // the same descriptor on every system

constexpr int kDefaultDays = 30;
constexpr int kLongestRange = 100 * 365;  // two-digit years repeat after a century
constexpr int kSecondsOfADay = 24 * 60 * 60;

constexpr const char* kLogName = "ACTIVITY.LOG";

std::string StopLine(const StopError& stop) {
  return "bbsreport: " + stop.message() + " (" + stop.place() + ")";
}

// The warnings after a report of `range` on `today`: the survey's, then the end-of-file byte's.
std::vector<std::string> ReportWarnings(const CallHistory& history, DayRange range,
                                        CalendarDate today,
                                        const std::optional<std::string>& endMarkWarning) {
  bool countedACall = false;
  for (const CallHistory::Day& day : history.days) {
    countedACall = countedACall || day.totals.calls + day.totals.localLogins > 0;
  }
  std::vector<std::string> warnings = LogSurveyWarnings(
      history.survey, range.from, range.to,
      range.to == today ? ReportDayState::StillRunning : ReportDayState::Over, countedACall);
  if (endMarkWarning) warnings.push_back(*endMarkWarning);
  return warnings;
}

// How long to wait for the log before the day may have changed: until just after midnight, at
// most an hour at a time, so that a clock set or a change to summer time is seen within the hour.
std::chrono::milliseconds UntilTheDayMayChange(Clock& clock) {
  const double secondsLeft = kSecondsOfADay - static_cast<double>(clock.SecondsSinceMidnight());
  const auto wait = std::chrono::milliseconds(static_cast<std::int64_t>(secondsLeft * 1000) + 50);
  return std::clamp(wait, std::chrono::milliseconds(50),
                    std::chrono::milliseconds(std::chrono::hours(1)));
}

}  // namespace

bool InWrittenYears(CalendarDate date) { return date.year >= 1 && date.year <= 9999; }

std::optional<DayRange> RangeOn(const ReportOptions& options, CalendarDate today,
                                std::string* error) {
  CalendarDate to = options.to.value_or(options.from ? AddDays(*options.from, kDefaultDays - 1)
                                                     : AddDays(today, -1));
  // No log holds a day to come: a range reaching past today ends at today.
  if (DaysBetween(today, to) > 0) to = today;
  const CalendarDate from = options.from.value_or(AddDays(to, 1 - kDefaultDays));
  // Given days are in those years already; a day counted from one of them may not be.
  if (!InWrittenYears(to)) {
    *error = "the 30 days from --from " + IsoDate(from) +
             " would end past the year 9999; give --to as well";
    return std::nullopt;
  }
  if (!InWrittenYears(from)) {
    *error = "the 30 days up to --to " + IsoDate(to) +
             " would start before the year 1; give --from as well";
    return std::nullopt;
  }
  if (DaysBetween(today, from) > 0) {
    *error = "the range starts after today: no log holds a day to come";
    return std::nullopt;
  }
  const int days = DaysBetween(from, to) + 1;
  if (days < 1 || days > kLongestRange) {
    *error = "the range from --from to --to must run forward and span at most " +
             std::to_string(kLongestRange) + " days";
    return std::nullopt;
  }
  return DayRange{from, to};
}

MadeAt MadeNow(Clock& clock) {
  for (;;) {
    const float before = clock.SecondsSinceMidnight();
    const CalendarDate date = clock.Today();
    const float after = clock.SecondsSinceMidnight();
    // Midnight did not pass between the two readings: the date is that of `after`.
    if (after >= before) return {date, std::min(static_cast<int>(after), kSecondsOfADay - 1)};
  }
}

std::string ReportText(const CallHistory& history, const ReportOptions& options, MadeAt made) {
  switch (options.form) {
    case ReportForm::Html:
      return HistoryHtml(history, options.minutesAvailable, made, options.title);
    case ReportForm::Csv:
      return HistoryCsv(history, options.minutesAvailable);
    case ReportForm::Terminal:
      break;
  }
  return HistoryTerminalText(history, options.minutesAvailable, options.title);
}

int ReportOnce(const ReportOptions& options, ReportEnvironment& environment) {
  FileSystem& files = environment.files;
  const CalendarDate today = environment.clock.Today();
  std::string error;
  const std::optional<DayRange> range = RangeOn(options, today, &error);
  if (!range) {
    environment.complain("bbsreport: " + error);
    return 2;
  }
  const std::string log = files.ResolveIgnoringCase(kLogName);
  if (!files.Exists(log)) {
    environment.complain("bbsreport: ACTIVITY.LOG not found!");
    return 1;
  }
  std::vector<std::string> warnings;
  try {
    std::optional<std::string> endMarkWarning;
    const CallHistory history = ReadCallHistory(files, log, kLogName, range->from, range->to,
                                                environment.readAheadThreads, &endMarkWarning);
    warnings = ReportWarnings(history, *range, today, endMarkWarning);
    const std::string report = ReportText(history, options, MadeNow(environment.clock));
    if (!options.outputFile.empty()) {
      ReplaceWholeFile(files, options.outputFile, report, log);
    } else if (!WriteFully(kStandardOutput, report)) {
      environment.complain(std::string("bbsreport: standard output: ") +
                           StopMessageForErrno(errno));
      return 1;
    }
  } catch (const StopError& stop) {
    environment.complain(StopLine(stop));
    return 1;
  }
  for (const std::string& warning : warnings) environment.complain(warning);
  return 0;
}

void FollowReport(const ReportOptions& options, ReportEnvironment& environment) {
  Clock& clock = environment.clock;
  FileSystem& files = environment.files;
  const std::string log = files.ResolveIgnoringCase(kLogName);
  const std::unique_ptr<ChangeWatch> watch = files.WatchForChanges(log);
  std::optional<DayRange> range;
  std::unique_ptr<GrowingHistory> growing;
  // Whether the file waits for the report of the lines taken: at the start, after new lines,
  // on a new day, when the log is back. A failed write waits for the next of these.
  bool writeDue = true;
  // What was last said about the log, so that a log missing or unreadable for hours is not
  // reported at every look; and the warnings given with the last report.
  std::string saidOfTheLog;
  std::vector<std::string> warningsGiven;
  // Each pass ends by waiting until the log may have changed, or the day.
  for (;; watch->Wait(UntilTheDayMayChange(clock))) {
    CheckForStopSignal();
    const CalendarDate today = clock.Today();
    // The clock set back before a given --from leaves the range as it was.
    std::string ignored;
    if (const std::optional<DayRange> now = RangeOn(options, today, &ignored);
        now && now != range) {
      range = now;
      growing.reset();
    }
    if (!range) continue;
    if (growing == nullptr) {
      growing = std::make_unique<GrowingHistory>(files, log, kLogName, range->from, range->to,
                                                 environment.readAheadThreads);
      writeDue = true;
    }
    GrowingLog::Look look;
    try {
      look = growing->LookAgain();
    } catch (const StopError& stop) {
      if (const std::string line = StopLine(stop); line != saidOfTheLog) {
        environment.complain(line);
        saidOfTheLog = line;
      }
      growing.reset();
      continue;
    }
    if (look == GrowingLog::Look::Missing) {
      const std::string line = "bbsreport: ACTIVITY.LOG not found! Waiting for it.";
      if (line != saidOfTheLog) environment.complain(line);
      saidOfTheLog = line;
      writeDue = true;
      continue;
    }
    saidOfTheLog.clear();
    if (look == GrowingLog::Look::Appended || look == GrowingLog::Look::StartedAgain) {
      writeDue = true;
    }
    if (!writeDue) continue;
    writeDue = false;
    const CallHistory history = growing->Current();
    try {
      ReplaceWholeFile(files, options.outputFile, ReportText(history, options, MadeNow(clock)),
                       growing->path());
    } catch (const StopError& stop) {
      environment.complain(StopLine(stop));
      continue;
    }
    std::vector<std::string> warnings =
        ReportWarnings(history, *range, today, growing->EndMarkWarning());
    for (const std::string& warning : warnings) {
      if (std::find(warningsGiven.begin(), warningsGiven.end(), warning) == warningsGiven.end()) {
        environment.complain(warning);
      }
    }
    warningsGiven = std::move(warnings);
  }
}

}  // namespace vesperton
