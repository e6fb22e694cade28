#include "scan/call_scanner.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace vesperton {
namespace {

// The scan of a line classified without one.
const LineScan kNothingFound{};

}  // namespace

CallScanner::CallScanner(const ReportDates& dates, bool countsNewUsers, ScanSink& sink)
    : dates_(dates),
      sink_(sink),
      tally_(countsNewUsers),
      datesAreWords_(dates.dash.size() == sizeof(std::uint64_t) &&
                     dates.slash.size() == sizeof(std::uint64_t)) {
  if (datesAreWords_) {
    std::memcpy(&dashWord_, dates.dash.data(), sizeof dashWord_);
    std::memcpy(&slashWord_, dates.slash.data(), sizeof slashWord_);
  }
}

CallScanner::CallScanner(const CallScanner& course, const ReportDates& dates, ScanSink& sink)
    : CallScanner(dates, course.tally_.countsNewUsers(), sink) {
  assert(course.IsNeutral());
  skipping_ = course.skipping_;
  holdingHostEvent_ = course.holdingHostEvent_;
  if (holdingHostEvent_) heldHostEvent_ = course.heldHostEvent_;
}

CallScanner::CallScanner(const CallScanner& other, ScanSink& sink)
    : dates_(other.dates_),
      sink_(sink),
      tally_(other.tally_),
      datesAreWords_(other.datesAreWords_),
      dashWord_(other.dashWord_),
      slashWord_(other.slashWord_),
      lastLogonIsReportDate_(other.lastLogonIsReportDate_),
      skipping_(other.skipping_),
      holdingHostEvent_(other.holdingHostEvent_),
      heldHostEvent_(other.heldHostEvent_) {}

void CallScanner::Take(std::string_view line) {
  if (skipping_) {
    TakeWhileSkipping(line);
    return;
  }
  // One pass over the line finds the host event phrases and whatever else taking it up uses.
  const LineScan scan(line, PhrasesToTakeUp(line));
  if (scan.IsHostEvent()) {
    holdingHostEvent_ = true;
    heldHostEvent_.assign(line);
    return;
  }
  holdingHostEvent_ = false;
  TakeUp(line, scan);
}

unsigned CallScanner::PhrasesToTakeUp(std::string_view line) const {
  switch (ShapeOf(line)) {
    case LineShape::Activity:
      return lastLogonIsReportDate_ ? PhraseGroup::kHostEventPhrases | PhraseGroup::kActivityPhrases
                                    : PhraseGroup::kHostEventPhrases;
    case LineShape::TimeStamped: {
      unsigned groups = PhraseGroup::kHostEventPhrases | PhraseGroup::kLogoffPhrases;
      // Only a logon line of the report date opens a call, and only an open call takes the
      // minutes of a logoff line: elsewhere their pieces go unused.
      if (IsReportDate(LogonDateOf(line))) groups |= PhraseGroup::kLogonPiecePhrases;
      if (tally_.state() == CallState::InCall) groups |= PhraseGroup::kLogoffPiecePhrases;
      return groups;
    }
    case LineShape::Separator:
    case LineShape::Other:
      break;
  }
  return PhraseGroup::kHostEventPhrases;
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
  // Most of a long log is skipped, and most skipped lines change nothing: only a separator line
  // ends the skip, only activity that counts needs its marks, and only a logon line whose date
  // turns counting on or off needs its kind.
  switch (ShapeOf(line)) {
    case LineShape::Separator:
      skipping_ = false;
      Classify(line, kNothingFound);
      ActOn(line);
      return;
    case LineShape::Activity:
      if (lastLogonIsReportDate_)
        tally_.CountActivity(LineScan(line, PhraseGroup::kActivityPhrases).ActivityMarks());
      return;
    case LineShape::TimeStamped:
      // A logoff line leaves the last logon date alone, and so does a logon line whose date
      // says the same as the last one's.
      if (const bool reportDate = IsReportDate(LogonDateOf(line));
          reportDate != lastLogonIsReportDate_ && IsLogonLine(line)) {
        lastLogonIsReportDate_ = reportDate;
      }
      return;
    case LineShape::Other:
      return;
  }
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
  if (line_.kind == LineKind::Logon) lastLogonIsReportDate_ = IsReportDate(line_.logon.date);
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
