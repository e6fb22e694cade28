#ifndef VESPERTON_HISTORY_GROWING_HISTORY_H_
#define VESPERTON_HISTORY_GROWING_HISTORY_H_

#include <memory>
#include <optional>
#include <string>

#include "base/calendar_date.h"
#include "base/file_system.h"
#include "base/thread_starter.h"
#include "history/call_history.h"
#include "log/growing_log.h"

namespace vesperton {

// The history of a range of days over a log the host is still writing. Each look takes up only
// the lines appended since the last, into a scan kept between looks; the end of the log is
// applied to a copy of that scan, so that the history after each look is the one
// ReadCallHistory gives for the log's bytes up to and including its last line end, at the cost
// of the lines appended, not of the whole log.
class GrowingHistory {
 public:
  // The log at path in files (which must outlive this); shownName names it in stop places.
  // REQUIRES: from is not after to.
  GrowingHistory(FileSystem& files, const std::string& path, const std::string& shownName,
                 CalendarDate from, CalendarDate to, ThreadStarter* readAheadThreads = nullptr);
  GrowingHistory(const GrowingHistory&) = delete;
  GrowingHistory& operator=(const GrowingHistory&) = delete;
  ~GrowingHistory();

  // Looks at the log again and takes up its new complete lines; after StartedAgain (or Missing)
  // the scan starts again from the first line. Stops as GrowingLog::LookAgain does; the next
  // look after a stop may then give any history: start a new GrowingHistory instead.
  GrowingLog::Look LookAgain();

  // The history of the lines taken so far, as if the log ended after them.
  CallHistory Current() const;

  // See GrowingLog::path and GrowingLog::EndMarkWarning.
  const std::string& path() const { return log_.path(); }
  std::optional<std::string> EndMarkWarning() const { return log_.EndMarkWarning(); }

 private:
  CalendarDate from_;
  CalendarDate to_;
  GrowingLog log_;
  std::unique_ptr<CallHistoryScan> scan_;
  bool linesTaken_ = false;  // scan_ has taken a line: starting again needs a new one
};

}  // namespace vesperton

#endif  // VESPERTON_HISTORY_GROWING_HISTORY_H_
