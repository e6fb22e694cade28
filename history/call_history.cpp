/*
 * Reads the log once for a whole range of days. Each line goes to the log survey, may start
 * per-day scanners, goes to the common scanner and then to every per-day scanner still running. A
 * per-day scanner that comes back to the common course adds its totals to its day and is dropped.
 * Every remote call that any scanner ends adds to the range-wide counts by hour, caller, speed and
 * ending. ReadCallHistory drives Take line by line and then calls Finish once.
 */
#include "history/call_history.h"

#include "bulletin/row_text.h"
#include "log/line_reader.h"
#include "scan/line_classifier.h"
#include "scan/report_dates.h"
#include "text/text_ops.h"

namespace vesperton {
namespace {

// A date that no logon line's date piece (at least the line's first three characters) equals.
const ReportDates kNoDay{"", ""};

// Gives -1 unless the first two characters form an hour from 0 to 23, so callsByHour is never
// indexed out of range: "23:59" gives 23, while "24:00" and "7:05" give -1.
int HourOf(std::string_view time) {
  if (time.size() < 2 || time[0] < '0' || time[0] > '2' || time[1] < '0' || time[1] > '9') {
    return -1;
  }
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  return hour < 24 ? hour : -1;
}

}  // namespace

// One entry per day from `from` to `to` inclusive: 12-30-91 to 01-01-92 gives three. daysOf lists
// each day's index under its dash form, for StartOwnScans to look up.
CallHistoryScan::CallHistoryScan(CalendarDate from, CalendarDate to)
    : anyDay_(kNoDay, false, *this) {
  auto dates = std::make_shared<RangeDates>();
  for (CalendarDate day = from; DaysBetween(day, to) >= 0; day = AddDays(day, 1)) {
    history_.days.push_back({day, DayTotals()});
    dates->ofDay.push_back(ComputeReportDates(day, ReportDay::Today));
    dates->daysOf[dates->ofDay.back().dash].push_back(history_.days.size() - 1);
  }
  dates_ = std::move(dates);
}

// Each per-day scanner is cloned to report to the copy. dates_ is shared rather than rebuilt, so
// the clones keep referring to the same ReportDates.
CallHistoryScan::CallHistoryScan(const CallHistoryScan& other)
    : history_(other.history_), dates_(other.dates_), anyDay_(other.anyDay_, *this) {
  ScanSink& rows = *this;
  for (const OwnScan& own : other.ownScans_) {
    ownScans_.push_back({own.day, std::make_unique<CallScanner>(*own.scanner, rows)});
  }
}

CallHistoryScan::~CallHistoryScan() = default;

void CallHistoryScan::LineTakenUp(std::string_view) {}

// Names are trimmed of trailing blanks, so names that differ only in trailing blanks count as one
// caller.
void CallHistoryScan::CallEnded(const CallRecord& call) {
  if (call.isLocal) return;
  ++history_.callsByEnding[static_cast<int>(call.ending)];
  if (const int hour = HourOf(call.logonTime); hour >= 0) ++history_.callsByHour[hour];
  const std::string name = CleanCallerName(call.callerName, false);
  ++history_.callsByCaller[std::string(TrimTrailingBlanks(name))];
  ++history_.callsBySpeed[std::string(SpeedText(call))];
}

void CallHistoryScan::StartOwnScans(std::string_view line) {
  // Only a logon line's date can set a scan apart from the others: a time-stamped line's last
  // eight characters.
  if (ShapeOf(line) != LineShape::TimeStamped) return;
  const std::string dash = DashFormOfDatePiece(LogonDateOf(line));
  if (dash.empty()) return;
  const auto days = dates_->daysOf.find(dash);
  if (days == dates_->daysOf.end()) return;
  ScanSink& rows = *this;
  // A day that already has its own scanner is skipped, so a second logon line of that day starts
  // no duplicate.
  for (std::size_t day : days->second) {
    bool running = false;
    for (const OwnScan& own : ownScans_) running |= own.day == day;
    if (running) continue;
    ownScans_.push_back({day, std::make_unique<CallScanner>(anyDay_, dates_->ofDay[day], rows)});
  }
}

void CallHistoryScan::KeepTotals(const OwnScan& own) {
  history_.days[own.day].totals += own.scanner->totals();
}

void CallHistoryScan::Take(std::string_view line) {
  history_.survey.See(line);
  // Started before anyDay_ takes the line, so a new scanner copies the common course as it stood
  // before this line and then takes the line in the loop below.
  StartOwnScans(line);
  anyDay_.Take(line);
  for (std::size_t i = 0; i < ownScans_.size();) {
    OwnScan& own = ownScans_[i];
    own.scanner->Take(line);
    if (own.scanner->SameCourseAs(anyDay_)) {
      KeepTotals(own);
      // Swap-and-pop leaves i where it is, so the scanner moved into this slot still takes this
      // same line.
      own = std::move(ownScans_.back());
      ownScans_.pop_back();
    } else {
      ++i;
    }
  }
}

// The common scanner's totals are never kept, since it counts nothing. Scanners still running at
// the end keep theirs.
void CallHistoryScan::Finish() {
  anyDay_.Finish();
  for (const OwnScan& own : ownScans_) {
    own.scanner->Finish();
    KeepTotals(own);
  }
  ownScans_.clear();
}

CallHistory ReadCallHistory(FileSystem& files, const std::string& path,
                            const std::string& shownName, CalendarDate from, CalendarDate to,
                            ThreadStarter* readAheadThreads,
                            std::optional<std::string>* endMarkWarning) {
  CallHistoryScan scan(from, to);
  LineReader log = LineReader::Open(files, path, shownName, readAheadThreads);
  while (!log.AtEnd()) scan.Take(log.ReadLine());
  scan.Finish();
  // Read before Close.
  if (endMarkWarning != nullptr) *endMarkWarning = log.EndMarkWarning();
  log.Close();
  return scan.history();
}

}  // namespace vesperton
