/*
 * Keeps one CallHistoryScan between looks at a log still being written, feeding it only newly
 * complete lines. When the file starts again or goes missing, the scan is replaced by a fresh one.
 * Current finishes a copy, leaving the kept scan free to take later lines.
 */
#include "history/growing_history.h"

namespace vesperton {

GrowingHistory::GrowingHistory(FileSystem& files, const std::string& path,
                               const std::string& shownName, CalendarDate from, CalendarDate to,
                               ThreadStarter* readAheadThreads)
    : from_(from),
      to_(to),
      log_(files, path, shownName, readAheadThreads),
      scan_(std::make_unique<CallHistoryScan>(from, to)) {}

GrowingHistory::~GrowingHistory() = default;

GrowingLog::Look GrowingHistory::LookAgain() {
  const GrowingLog::Look look = log_.LookAgain();
  // Whatever file comes next at the path is read from its first line.
  const bool startAgain =
      look == GrowingLog::Look::StartedAgain || look == GrowingLog::Look::Missing;
  // A scan that has taken no line is already fresh, so it is kept.
  if (startAgain && linesTaken_) {
    scan_ = std::make_unique<CallHistoryScan>(from_, to_);
    linesTaken_ = false;
  }
  CallHistoryScan& scan = *scan_;
  log_.TakeNewLines([&](LineReader& lines) {
    while (!lines.AtEnd()) {
      scan.Take(lines.ReadLine());
      linesTaken_ = true;
    }
  });
  return look;
}

CallHistory GrowingHistory::Current() const {
  // Finishing a copy leaves scan_ unfinished, so it can still take the lines of later looks.
  CallHistoryScan ended(*scan_);
  ended.Finish();
  return ended.history();
}

}  // namespace vesperton
