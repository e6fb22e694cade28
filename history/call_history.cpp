#include "history/call_history.h"

#include "bulletin/row_text.h"
#include "log/line_reader.h"

namespace vesperton {
namespace {

// A date that no logon line's date piece (at least the line's first three characters) equals.
const ReportDates kNoDay{"", ""};

// The dash form of a logon line's date piece when it is written as a report date can be, in
// either form: "12-31-91" or "12/31/91". Empty otherwise.
std::string DashFormOf(std::string_view date) {
  if (date.size() != 8 || (date[2] != '-' && date[2] != '/') || date[5] != date[2]) return "";
  for (int i : {0, 1, 3, 4, 6, 7}) {
    if (date[i] < '0' || date[i] > '9') return "";
  }
  std::string dash(date);
  dash[2] = dash[5] = '-';
  return dash;
}

void Add(const DayTotals& from, DayTotals* to) {
  to->calls += from.calls;
  to->localLogins += from.localLogins;
  to->minutesUsed += from.minutesUsed;
  to->messagesPosted += from.messagesPosted;
  to->bulletinsRead += from.bulletinsRead;
  to->filesUploaded += from.filesUploaded;
  to->filesDownloaded += from.filesDownloaded;
  to->newUsers += from.newUsers;
}

int HourOf(std::string_view time) {
  if (time.size() < 2 || time[0] < '0' || time[0] > '2' || time[1] < '0' || time[1] > '9') {
    return -1;
  }
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  return hour < 24 ? hour : -1;
}

}  // namespace

CallHistoryScan::CallHistoryScan(CalendarDate from, CalendarDate to)
    : anyDay_(kNoDay, false, *this) {
  for (CalendarDate day = from; DaysBetween(day, to) >= 0; day = AddDays(day, 1)) {
    history_.days.push_back({day, DayTotals()});
    datesOfDay_.push_back(ComputeReportDates(day, ReportDay::Today));
    daysOfDate_[datesOfDay_.back().dash].push_back(history_.days.size() - 1);
  }
}

CallHistoryScan::~CallHistoryScan() = default;

void CallHistoryScan::LineTakenUp(std::string_view) {}

void CallHistoryScan::CallEnded(const CallRecord& call) {
  if (call.isLocal) return;
  ++history_.callsByEnding[static_cast<int>(call.ending)];
  if (const int hour = HourOf(call.logonTime); hour >= 0) ++history_.callsByHour[hour];
  std::string name = CleanCallerName(call.callerName, false);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ++history_.callsByCaller[name];
  ++history_.callsBySpeed[call.connectSpeed.empty() ? "????" : call.connectSpeed];
}

void CallHistoryScan::StartOwnScans(std::string_view line) {
  // Only a logon line's date can set a scan apart from the others: a time-stamped line's last
  // eight characters.
  if (line.size() < 8 || line[2] != ':') return;
  const std::string dash = DashFormOf(line.substr(line.size() - 8));
  if (dash.empty()) return;
  const auto days = daysOfDate_.find(dash);
  if (days == daysOfDate_.end()) return;
  ScanSink& rows = *this;
  for (std::size_t day : days->second) {
    bool running = false;
    for (const OwnScan& own : ownScans_) running |= own.day == day;
    if (running) continue;
    ownScans_.push_back({day, std::make_unique<CallScanner>(anyDay_, datesOfDay_[day], rows)});
  }
}

void CallHistoryScan::KeepTotals(const OwnScan& own) {
  Add(own.scanner->totals(), &history_.days[own.day].totals);
}

void CallHistoryScan::Take(std::string_view line) {
  history_.survey.See(line);
  StartOwnScans(line);
  anyDay_.Take(line);
  for (std::size_t i = 0; i < ownScans_.size();) {
    OwnScan& own = ownScans_[i];
    own.scanner->Take(line);
    if (own.scanner->SameCourseAs(anyDay_)) {
      KeepTotals(own);
      own = std::move(ownScans_.back());
      ownScans_.pop_back();
    } else {
      ++i;
    }
  }
}

void CallHistoryScan::Finish() {
  anyDay_.Finish();
  for (const OwnScan& own : ownScans_) {
    own.scanner->Finish();
    KeepTotals(own);
  }
  ownScans_.clear();
}

CallHistory ReadCallHistory(FileSystem& files, const std::string& path,
                            const std::string& shownName, CalendarDate from, CalendarDate to) {
  CallHistoryScan scan(from, to);
  LineReader log = LineReader::Open(files, path, shownName);
  while (!log.AtEnd()) scan.Take(log.ReadLine());
  scan.Finish();
  log.Close();
  return scan.history();
}

}  // namespace vesperton
