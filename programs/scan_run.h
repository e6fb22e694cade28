#ifndef VESPERTON_PROGRAMS_SCAN_RUN_H_
#define VESPERTON_PROGRAMS_SCAN_RUN_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/row_sorter.h"
#include "bulletin/row_text.h"
#include "programs/status_screen.h"
#include "programs/variant.h"
#include "scan/call_record.h"
#include "scan/line_classifier.h"
#include "scan/report_dates.h"
#include "textio/bulletin_writer.h"
#include "textio/line_reader.h"

namespace vesperton {

// The state of one scan of the log: the current line and its kind, the open call, the day's
// counters and the finished rows. Its member functions are the operations the main flow
// dispatches to, by call state and line kind.
class ScanRun {
 public:
  // The screen and the bulletin must outlive the run.
  ScanRun(const Variant& variant, const ReportDates& dates, std::int32_t minutesAvailable,
          StatusScreen& screen, BulletinWriter& bulletin);
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;

  // The line the next ClassifyLine examines; it lies in the log reader, and changes with each
  // ReadLine.
  const std::string_view& currentLine() const { return currentLine_; }
  // REQUIRES: !log.AtEnd(). Makes the log's next line the current one.
  void ReadLine(LineReader& log);
  LineKind lineKind() const { return line_.kind; }

  // Whether the current line is about the host itself. Its scan of the line also serves the
  // line's ClassifyLine.
  bool IsHostEventLine();
  // Sets the kind and pieces of the current line; counts an activity line under the
  // report-date test; a logon line sets the last logon date.
  void ClassifyLine();
  // A logon line of another day: the flow skips that call up to the next separator line.
  bool IsLogonOfAnotherDay() const;
  // The pass table: what a classified line does to the open call.
  void DispatchLine();
  // The last line of the log: it ends an open call, but a logon line begins none.
  void DispatchLastLine();

  void BeginCallRow();
  void EndCallRow();
  void EndDroppedCallRow();
  void EndUnclosedCallRow();

  // The sorted report: every stored row in logon-time order to the bulletin.
  void SortAndWriteRows();
  // The rest of the bulletin, and the day's figures on the screen.
  void WriteSummary();

 private:
  bool IsReportDate(std::string_view date) const;
  void CountActivity(unsigned marks);
  void AppendActivityColumns();
  void EndCall(RowEnding ending);

  const Variant& variant_;
  const ReportDates& dates_;
  const std::int32_t minutesAvailable_;
  StatusScreen& screen_;
  BulletinWriter& bulletin_;

  std::string_view currentLine_;
  std::optional<LineScan> scan_;  // of the current line, once taken
  ClassifiedLine line_;
  // Whether the last logon line so far carried the report date: its call's activity counts.
  bool lastLogonIsReportDate_ = false;
  CallState callState_ = CallState::Idle;
  CallRecord call_;
  DayTotals totals_;
  RowTexts row_;
  std::vector<StoredRow> rows_;
};

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_SCAN_RUN_H_
