#include "scan/call_scanner.h"

#include <cassert>

namespace vesperton {
namespace {

// The scan of a line classified without one.
const LineScan kNothingFound{};

}  // namespace

CallScanner::CallScanner(const ReportDates& dates, bool countsNewUsers, ScanSink& sink)
    : dates_(dates), sink_(sink), tally_(countsNewUsers) {}

CallScanner::CallScanner(const CallScanner& course, const ReportDates& dates, ScanSink& sink)
    : CallScanner(dates, course.tally_.countsNewUsers(), sink) {
  assert(course.IsNeutral());
  skipping_ = course.skipping_;
  holdingHostEvent_ = course.holdingHostEvent_;
  if (holdingHostEvent_) heldHostEvent_ = course.heldHostEvent_;
}

void CallScanner::Take(std::string_view line) {
  if (skipping_) {
    TakeWhileSkipping(line);
    return;
  }
  // One pass over the line finds the host event phrases and everything its kind needs.
  const LineScan scan(line);
  if (scan.IsHostEvent()) {
    holdingHostEvent_ = true;
    heldHostEvent_.assign(line);
    return;
  }
  holdingHostEvent_ = false;
  TakeUp(line, scan);
}

void CallScanner::Finish() {
  if (holdingHostEvent_) {
    holdingHostEvent_ = false;
    TakeUp(heldHostEvent_, LineScan(heldHostEvent_));
  }
  // A skip that runs into the end of the log takes up nothing: its lines belong to the call of
  // the other day.
  skipping_ = false;
  if (const CallRecord* ended = tally_.EndOfLog()) sink_.CallEnded(*ended);
}

bool CallScanner::SameCourseAs(const CallScanner& other) const {
  return IsNeutral() && other.IsNeutral() && !holdingHostEvent_ && !other.holdingHostEvent_ &&
         skipping_ == other.skipping_;
}

void CallScanner::TakeWhileSkipping(std::string_view line) {
  // Most of a long log is skipped: a line whose activity would not count needs no scan.
  if (ClassifyingNeedsScan(line, lastLogonIsReportDate_)) {
    Classify(line, LineScan(line));
  } else {
    Classify(line, kNothingFound);
  }
  if (line_.kind != LineKind::Separator) return;
  skipping_ = false;
  ActOn(line);
}

void CallScanner::TakeUp(std::string_view line, const LineScan& scan) {
  Classify(line, scan);
  if (line_.kind == LineKind::Logon && !lastLogonIsReportDate_) {
    skipping_ = true;
    return;
  }
  ActOn(line);
}

void CallScanner::Classify(std::string_view line, const LineScan& scan) {
  ClassifyScannedLine(line, scan, &line_);
  if (line_.kind == LineKind::Logon) {
    lastLogonIsReportDate_ = line_.logon.date == dates_.dash || line_.logon.date == dates_.slash;
  }
  if (line_.activity != 0 && lastLogonIsReportDate_) tally_.CountActivity(line_.activity);
}

bool CallScanner::IsNeutral() const {
  return tally_.state() == CallState::Idle && !lastLogonIsReportDate_;
}

void CallScanner::ActOn(std::string_view line) {
  sink_.LineTakenUp(line);
  if (const CallRecord* ended = tally_.Apply(line_)) sink_.CallEnded(*ended);
}

}  // namespace vesperton
