#ifndef VESPERTON_SCAN_CALL_SCANNER_H_
#define VESPERTON_SCAN_CALL_SCANNER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "scan/call_record.h"
#include "scan/call_tally.h"
#include "scan/line_classifier.h"
#include "scan/report_dates.h"

namespace vesperton {

// Where a scan's results go, in the order of the log.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // A line the scan takes up, before the call rules act on it: what a status screen shows.
  virtual void LineTakenUp(std::string_view line) = 0;
  // A call of the report day has ended, a local one too (call.isLocal). The record is valid
  // until the next call ends.
  virtual void CallEnded(const CallRecord& call) = 0;
};

// The scan of one activity log for one report date. It takes the log's lines in order and
// decides for each what becomes of it:
// - A host event line ("EVENT", "POSTCALL", ...) is passed over, unless it is the log's last.
// - Every other line is classified; an activity line counts while the last logon line seen
//   carries the report date.
// - A logon line of another day is not taken up: the lines up to the next separator line belong
//   to its call and are only classified (host event lines included), so that their activity
//   still counts where the last logon date allows it. That separator line is taken up.
// - A line taken up goes to the sink, then to the call rules of CallTally.
// - After the last line, a skip still running takes up nothing, and a call still open ends
//   without a logoff line.
class CallScanner {
 public:
  // `dates` and `sink` must outlive the scanner.
  CallScanner(const ReportDates& dates, bool countsNewUsers, ScanSink& sink);
  // A scanner for another report date that goes on from the step of the loop where `course`
  // is (a skip running, a host event line held), with no call open and nothing counted. The
  // scans of the same lines for two dates that no logon line among them names run the same
  // course, so this is the scan `dates` would have had, provided that no line `course` has
  // taken was a logon line of `dates`. REQUIRES: course has no call open and counts nothing
  // (its last logon line was not of its own date); `dates` and `sink` outlive the scanner.
  CallScanner(const CallScanner& course, const ReportDates& dates, ScanSink& sink);
  // The same scan at the same point, its findings from here on going to `sink`: a copy that can
  // be finished (the log's end as it is now) while this one takes the lines still to come.
  // other's dates and `sink` must outlive the scanner.
  CallScanner(const CallScanner& other, ScanSink& sink);
  CallScanner(const CallScanner&) = delete;
  CallScanner& operator=(const CallScanner&) = delete;

  // The log's next line, without its line end. REQUIRES: Finish() not called yet.
  void Take(std::string_view line);
  // The log has ended. REQUIRES: called once, after the last Take.
  void Finish();

  const DayTotals& totals() const { return tally_.totals(); }
  CallState callState() const { return tally_.state(); }

  // Whether this scanner and `other`, given the same lines from now on, take up the same lines
  // and count nothing for their dates until a logon line of one of them: neither has a call
  // open or counts the activity it reads, both are at the same step of the loop, and neither
  // holds a host event line that the end of the log would take up. A report over many days
  // follows the days that run one course with one scanner. The activity that a row of the day
  // would carry over to its next call (CallRecord::activity, not the totals) is not compared.
  bool SameCourseAs(const CallScanner& other) const;

 private:
  void TakeWhileSkipping(std::string_view line);
  // The PhraseGroup bits of what taking up the line will use, the host event test included.
  unsigned PhrasesToTakeUp(std::string_view line) const;
  // Asked for nearly every time-stamped line: two comparisons of eight bytes as numbers, where
  // the dates have their usual eight characters.
  bool IsReportDate(std::string_view date) const {
    if (date.size() == sizeof(std::uint64_t) && datesAreWords_) {
      std::uint64_t word;
      std::memcpy(&word, date.data(), sizeof word);
      return word == dashWord_ || word == slashWord_;
    }
    return date == dates_.dash || date == dates_.slash;
  }
  // Classifies a line that is not skipped and acts on it, or starts a skip.
  void TakeUp(std::string_view line, const LineScan& scan);
  void Classify(std::string_view line, const LineScan& scan);
  void ActOn(std::string_view line);
  // No call open, and the activity read counts nothing.
  bool IsNeutral() const;

  const ReportDates& dates_;
  ScanSink& sink_;
  CallTally tally_;
  // The two report dates as numbers, when both have eight characters.
  bool datesAreWords_;
  std::uint64_t dashWord_ = 0;
  std::uint64_t slashWord_ = 0;
  ClassifiedLine line_;  // the line being taken; its pieces point into it
  // Whether the last logon line so far carried the report date: its call's activity counts.
  bool lastLogonIsReportDate_ = false;
  bool skipping_ = false;  // over a call of another day, up to the next separator line
  // A host event line is held until the next line shows it was not the log's last.
  bool holdingHostEvent_ = false;
  std::string heldHostEvent_;
};

}  // namespace vesperton

#endif  // VESPERTON_SCAN_CALL_SCANNER_H_
