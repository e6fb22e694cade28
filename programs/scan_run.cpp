/*
 * Drives one scan of the log line by line. ReadLine loads a line and drops its cached scan;
 * ClassifyLine fills line_ from that scan, which it shares with IsHostEventLine; DispatchLine then
 * opens and closes calls from line_. These must therefore run in that order for each line. Ended
 * calls add to totals_ and become rows, written at once or kept for SortAndWriteRows.
 */
#include "programs/scan_run.h"

#include <algorithm>

#include "textio/number_read.h"

namespace vesperton {
namespace {

// The scan of a line classified without one.
const LineScan kNothingFound{};

}  // namespace

ScanRun::ScanRun(const Variant& variant, const ReportDates& dates, std::int32_t minutesAvailable,
                 StatusScreen& screen, BulletinWriter& bulletin)
    : variant_(variant),
      dates_(dates),
      minutesAvailable_(minutesAvailable),
      screen_(screen),
      bulletin_(bulletin) {}

void ScanRun::ReadLine(LineReader& log) {
  currentLine_ = log.ReadLine();
  scan_.reset();
}

bool ScanRun::IsHostEventLine() {
  if (!scan_) scan_.emplace(currentLine_);
  return scan_->IsHostEvent();
}

void ScanRun::ClassifyLine() {
  // Activity counts only after a logon of the report date: the activity lines of all the other
  // calls, most of a long log, need no scan.
  if (!scan_ && ClassifyingNeedsScan(currentLine_, lastLogonIsReportDate_)) {
    scan_.emplace(currentLine_);
  }
  ClassifyScannedLine(currentLine_, scan_ ? *scan_ : kNothingFound, &line_);
  // Each logon line decides whether the activity lines after it are counted, until the next logon.
  if (line_.kind == LineKind::Logon) lastLogonIsReportDate_ = IsReportDate(line_.logon.date);
  if (line_.isActivityLine) CountActivity(line_.activity);
}

bool ScanRun::IsReportDate(std::string_view date) const {
  return date == dates_.dash || date == dates_.slash;
}

bool ScanRun::IsLogonOfAnotherDay() const {
  return line_.kind == LineKind::Logon && !lastLogonIsReportDate_;
}

// marks is a set of flag bits, and each flag that is set adds one to the open call and to the
// totals: MessageLeft|Uploaded adds a message and an upload to both. New users go to the totals
// only, and only for variants that count them.
void ScanRun::CountActivity(unsigned marks) {
  if (marks == 0 || !lastLogonIsReportDate_) return;
  if (marks & MessageLeft) ++call_.messages, ++totals_.messagesPosted;
  if (marks & Uploaded) ++call_.uploads, ++totals_.filesUploaded;
  if (marks & Downloaded) ++call_.downloads, ++totals_.filesDownloaded;
  if (marks & BulletinRead) ++call_.bulletins, ++totals_.bulletinsRead;
  if ((marks & NewUserAdded) && CountsNewUsers(variant_)) ++totals_.newUsers;
}

void ScanRun::DispatchLine() {
  // While idle only a logon matters, and it opens a call; a logoff with no open call is ignored.
  if (callState_ == CallState::Idle) {
    if (line_.kind == LineKind::Logon) BeginCallRow();
    return;
  }
  // A separator or a new logon closes the open call as unclosed, and the logon then opens the next
  // call.
  switch (line_.kind) {
    case LineKind::Separator:
      EndUnclosedCallRow();
      break;
    case LineKind::Logon:
      EndUnclosedCallRow();
      BeginCallRow();
      break;
    case LineKind::DroppedLogoff:
      EndDroppedCallRow();
      break;
    case LineKind::Logoff:
      EndCallRow();
      break;
    case LineKind::Other:
      break;
  }
}

// Unlike DispatchLine, a logon opens no call here, and an open call is closed as unclosed on a
// separator or on any other line.
void ScanRun::DispatchLastLine() {
  if (callState_ != CallState::InCall) return;
  switch (line_.kind) {
    case LineKind::Separator:
    case LineKind::Other:
      EndUnclosedCallRow();
      break;
    case LineKind::DroppedLogoff:
      EndDroppedCallRow();
      break;
    case LineKind::Logoff:
      EndCallRow();
      break;
    case LineKind::Logon:
      break;
  }
}

void ScanRun::BeginCallRow() {
  const LogonPieces& logon = line_.logon;
  call_.logonTime.assign(logon.time);
  call_.callerName.assign(logon.name);
  call_.callerCity.assign(logon.city);
  call_.connectSpeed.assign(logon.speed);
  call_.isLocal = logon.isLocal;
  callState_ = CallState::InCall;
  // Local logins are counted apart from calls and get no row texts.
  if (call_.isLocal) {
    ++totals_.localLogins;
    return;
  }
  BeginRowTexts(call_, variant_.rowStyle, &row_);
  ++totals_.calls;
}

void ScanRun::AppendActivityColumns() {
  if (!call_.isLocal) AppendActivityTexts(call_, &row_);
  // The per-call counters are reset for local calls too, so the next call starts from zero.
  call_.messages = call_.bulletins = call_.uploads = call_.downloads = 0;
}

void ScanRun::EndCallRow() { EndCall(RowEnding::LoggedOff); }
void ScanRun::EndDroppedCallRow() { EndCall(RowEnding::Dropped); }
void ScanRun::EndUnclosedCallRow() { EndCall(RowEnding::Unclosed); }

void ScanRun::EndCall(RowEnding ending) {
  callState_ = CallState::Idle;
  // An unclosed call has no logoff line, because line_ is then a separator, a logon or another
  // line, so no logoff time is taken from it.
  if (ending != RowEnding::Unclosed) call_.logoffTime.assign(line_.logoff.time);
  AppendActivityColumns();
  if (ending == RowEnding::Unclosed) {
    // A call without a logoff line counts 5 minutes, and 5 more when it was a remote call.
    totals_.minutesUsed += call_.isLocal ? 5 : 10;
  } else {
    call_.minutesLogged = ReadWholeNumber32(line_.logoff.minutesText);
    totals_.minutesUsed += call_.minutesLogged;
  }
  if (call_.isLocal) return;

  AppendRowEnding(ending, call_.logoffTime, variant_.rowStyle, &row_);
  // With a sorting variant the row waits in rows_ with its logon time; otherwise it goes to the
  // bulletin now.
  if (variant_.sortsRows) {
    rows_.push_back({call_.logonTime, row_.rowText});
  } else {
    bulletin_.WriteLine(row_.rowText);
  }
  screen_.EchoRow(row_.rowScreenText);
}

void ScanRun::SortAndWriteRows() {
  // rows_ holds rows only for sorting variants, so for any other variant only the status is shown.
  SortRows(&rows_);
  screen_.ShowStatus("Creating the bulletin.");
  for (const StoredRow& row : rows_) bulletin_.WriteLine(row.rowText);
}

void ScanRun::WriteSummary() {
  SummaryInput input;
  input.kind = variant_.summary;
  input.totals = totals_;
  input.minutesAvailable = minutesAvailable_;
  input.creditLine = variant_.creditLine;
  bulletin_.Write(SummaryLines(input));
  screen_.ShowSummary(SummaryScreenLines(input));
}

}  // namespace vesperton
