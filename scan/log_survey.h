#ifndef VESPERTON_SCAN_LOG_SURVEY_H_
#define VESPERTON_SCAN_LOG_SURVEY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // The log's next line, without its line end. Asked of every line: inline, and it copies no
  // more than a dated line's last eight bytes.
  void See(std::string_view line) {
    if (++lines_ == 1) firstLineHoldsLineFeed_ = line.find('\n') != std::string_view::npos;
    // A time-stamped line ("HH:MM ...") long enough to end in a date of either form; the shape
    // alone, to stay cheap on every line: the day is checked once, at the end.
    if (line.size() < kDateLength || line[2] != ':') return;
    const char* date = line.data() + line.size() - kDateLength;
    if ((date[2] != '-' && date[2] != '/') || date[7] < '0' || date[7] > '9') return;
    if (!sawDate_) std::memcpy(firstDate_, date, kDateLength);
    std::memcpy(lastDate_, date, kDateLength);
    sawDate_ = true;
  }

  // Lines end at carriage returns: a log converted to line feeds alone reads as one line,
  // line feeds and all.
  bool ReadAsOneLineOfLineFeeds() const { return lines_ == 1 && firstLineHoldsLineFeed_; }
  // The dates of the first and the last dated line, as the log writes them ("12-31-91" or
  // "12/31/91"); empty when there is none.
  std::string firstDate() const { return sawDate_ ? std::string(firstDate_, kDateLength) : ""; }
  std::string lastDate() const { return sawDate_ ? std::string(lastDate_, kDateLength) : ""; }

 private:
  static constexpr std::size_t kDateLength = 8;  // "12-31-91"

  std::int64_t lines_ = 0;
  bool firstLineHoldsLineFeed_ = false;
  bool sawDate_ = false;
  char firstDate_[kDateLength] = {};
  char lastDate_[kDateLength] = {};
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
