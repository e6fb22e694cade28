#ifndef VESPERTON_HISTORY_CALL_HISTORY_H_
#define VESPERTON_HISTORY_CALL_HISTORY_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/calendar_date.h"
#include "base/file_system.h"
#include "base/thread_starter.h"
#include "scan/call_record.h"
#include "scan/call_scanner.h"
#include "scan/log_survey.h"
#include "scan/report_dates.h"

namespace vesperton {

// What the board's log says about a range of days, by the rules of the previous-day bulletin:
// for each day the totals its bulletin's summary states, and over the range the logon hours,
// callers, connect speeds and endings of the remote calls that ended (the bulletins' rows).
struct CallHistory {
  struct Day {
    CalendarDate date;
    DayTotals totals;
  };
  std::vector<Day> days;  // each day of the range, oldest first
  std::array<std::int64_t, 24> callsByHour{};
  std::map<std::string, std::int64_t> callsByCaller;  // by the name the rows show
  std::map<std::string, std::int64_t> callsBySpeed;   // "????" for a logon without speed
  std::array<std::int64_t, 3> callsByEnding{};        // by CallEnding
  LogSurvey survey;  // the log as a whole: its line ends and the days its dated lines cover
};

// Reads the log once for every day of a range at the same time. The scan of a day runs the
// same course as the scan of any other day until a logon line of that day comes: it skips the
// same calls, takes up the same lines and counts nothing. So one scanner, for a date no logon
// line names, follows all the days that no logon line has named yet; a day gets its own
// scanner, started from that one's course, at the first logon line dated that day, and gives
// it back (its totals kept) once both run the same course again. Each line is thus scanned by
// the common scanner and by those of the days it concerns, and each day's figures are, by
// construction, those of the scan its own bulletin makes. A day that never gets its own
// scanner counts nothing, as the common course does.
class CallHistoryScan : private ScanSink {
 public:
  // REQUIRES: from is not after to.
  CallHistoryScan(CalendarDate from, CalendarDate to);
  // The same scan at the same point, its scanners' findings going to the copy: finishing the
  // copy gives the history of the log as it ends now, while this scan takes the lines still to
  // come. Costs the history's days and callers, not the lines taken so far.
  CallHistoryScan(const CallHistoryScan& other);
  ~CallHistoryScan() override;
  CallHistoryScan& operator=(const CallHistoryScan&) = delete;

  // The log's next line, without its line end. REQUIRES: Finish() not called yet.
  void Take(std::string_view line);
  // Once, after the last line: the history is complete then.
  void Finish();

  const CallHistory& history() const { return history_; }

 private:
  struct OwnScan {
    std::size_t day;
    std::unique_ptr<CallScanner> scanner;
  };

  // The scanners' sink: each remote call that ends is a row of its day's bulletin.
  void LineTakenUp(std::string_view line) override;
  void CallEnded(const CallRecord& call) override;

  void StartOwnScans(std::string_view line);
  void KeepTotals(const OwnScan& own);

  // The report dates of the range's days, which the own scanners refer to. Never changed after
  // construction: the copies of a scan share them, so that a copy's scanners may refer to the
  // dates of the scan it was copied from, whichever of the two goes first.
  struct RangeDates {
    std::vector<ReportDates> ofDay;
    std::unordered_map<std::string, std::vector<std::size_t>> daysOf;  // by "MM-DD-YY"
  };

  CallHistory history_;
  std::shared_ptr<const RangeDates> dates_;
  CallScanner anyDay_;
  std::vector<OwnScan> ownScans_;
};

// Reads the log at `path` in `files` once, from its first line to its last, into a
// CallHistoryScan, ahead on readAheadThreads when given. Raises StopError, its place naming
// `shownName`, when the log cannot be opened or read. *endMarkWarning (when given) is the
// warning of a log whose end-of-file byte left bytes unread (LineReader::EndMarkWarning).
CallHistory ReadCallHistory(FileSystem& files, const std::string& path,
                            const std::string& shownName, CalendarDate from, CalendarDate to,
                            ThreadStarter* readAheadThreads = nullptr,
                            std::optional<std::string>* endMarkWarning = nullptr);

}  // namespace vesperton

#endif  // VESPERTON_HISTORY_CALL_HISTORY_H_
