#ifndef VESPERTON_PROGRAMS_REPORT_RUN_H_
#define VESPERTON_PROGRAMS_REPORT_RUN_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar_date.h"
#include "base/clock.h"
#include "base/file_system.h"
#include "base/thread_starter.h"
#include "history/call_history.h"
#include "history/history_html.h"

namespace vesperton {

// bbsreport's work once its command line is read: the report of a range of days from the board's
// ACTIVITY.LOG, written once, or kept current in a file while the host writes the log.

enum class ReportForm { Terminal, Html, Csv };

struct ReportOptions {
  // The days given; without them the range is counted from today (RangeOn).
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> to;
  std::int32_t minutesAvailable = 1440;
  ReportForm form = ReportForm::Terminal;
  std::string title;
  std::string outputFile;  // "" for standard output
};

// Whether a day can be written in the report: a year of four digits, and no year 0.
bool InWrittenYears(CalendarDate date);

struct DayRange {
  CalendarDate from;
  CalendarDate to;
  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// The range the options give on `today`: from --from to --to; the 30 days before today without
// either; 30 days from or up to the one given; cut at today when it reaches past it. Without a
// range, *error is the usage error that says why (a range that starts after today, runs
// backwards, is too long, or leaves the years 1 to 9999).
std::optional<DayRange> RangeOn(const ReportOptions& options, CalendarDate today,
                                std::string* error);

// The clock's local date and time now; one second after midnight is never taken for the day
// before.
MadeAt MadeNow(Clock& clock);

// The report of history in the options' form: what goes to standard output or the file.
std::string ReportText(const CallHistory& history, const ReportOptions& options, MadeAt made);

struct ReportEnvironment {
  Clock& clock;
  FileSystem& files;  // the board's directory is the current one
  ThreadStarter* readAheadThreads;
  // Takes each line for standard error, without its line end.
  std::function<void(const std::string& line)> complain;
};

// Reads the log once and writes the report to standard output, or to options.outputFile by
// atomic replacement (the old file stays as it was on any failure); then the warnings about the
// log. The exit status: 0, or 1 when the log is missing or cannot be read or the report cannot
// be written (a line says why), 2 when the options give no range today. Raises StopRequested
// on a stop signal while reading the log.
int ReportOnce(const ReportOptions& options, ReportEnvironment& environment);

// Keeps options.outputFile current while the log grows: after each change of the log the report
// is written again, and equals what ReportOnce would write for the log's bytes up to its last
// line end. The day comes from the clock at each change, and at each midnight, so that a range
// that ends today moves on. A missing log leaves the file as it was until the log is back; a
// failed write says so (the file stays as it was) and is tried again at the next change.
// Returns only by raising StopRequested on a stop signal, with no temporary file left.
// REQUIRES: options.outputFile is not empty.
[[noreturn]] void FollowReport(const ReportOptions& options, ReportEnvironment& environment);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_REPORT_RUN_H_
