#ifndef VESPERTON_SCAN_LOG_SURVEY_H_
#define VESPERTON_SCAN_LOG_SURVEY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_date.h"

namespace vesperton {

// What a reading of the log learns about the log as a whole, for the warnings a sysop needs
// when a log reads as nothing useful: whether its lines end as the host writes them, and which
// days its dated lines (the logon lines, which end in their date) cover. Sees each line once,
// beside the scan; it touches the line's text only where a time-stamped line ends.
class LogSurvey {
 public:
  // The log's next line, without its line end.
  void See(std::string_view line);

  // Lines end at carriage returns: a log converted to line feeds alone reads as one line,
  // line feeds and all.
  bool ReadAsOneLineOfLineFeeds() const { return lines_ == 1 && firstLineHoldsLineFeed_; }
  // The dates of the first and the last dated line, as the log writes them ("12-31-91" or
  // "12/31/91"); empty when there is none.
  const std::string& firstDate() const { return firstDate_; }
  const std::string& lastDate() const { return lastDate_; }

 private:
  std::int64_t lines_ = 0;
  bool firstLineHoldsLineFeed_ = false;
  std::string firstDate_;
  std::string lastDate_;
};

// Whether the last day a report counts is still running, so that no call of it yet is no sign
// of a stale log (the same-day program, a history range that ends today).
enum class ReportDayState { Over, StillRunning };

// The warning lines ("warning: ...", without a line end) the survey gives for a report of the
// days from `first` to `last` (one day for a bulletin): a log of line feeds alone, and a report
// that lies wholly before the first dated line or after the last one (a log rotated before the
// nightly run, a --date with a wrong year). A report that counted a call (`countedACall`: a
// logon line of its days) lies within the log, whatever order its dated lines come in, and gets
// no warning about its days. Two-digit years are taken in the century around `last`.
// REQUIRES: first is not after last.
std::vector<std::string> LogSurveyWarnings(const LogSurvey& survey, CalendarDate first,
                                           CalendarDate last, ReportDayState lastDay,
                                           bool countedACall);

}  // namespace vesperton

#endif  // VESPERTON_SCAN_LOG_SURVEY_H_
