#ifndef VESPERTON_SCAN_CALL_RECORD_H_
#define VESPERTON_SCAN_CALL_RECORD_H_

#include <cstdint>
#include <string>

namespace vesperton {

enum class CallState { Idle, InCall };

// One call: the pieces of its own logon line, its activity counts, and how it ended.
// Counters are wider than the host's 16 bits so that a long day never wraps them.
struct CallRecord {
  std::string logonTime;
  std::string callerName;  // raw; CleanCallerName cleans it for the row
  std::string callerCity;
  std::string connectSpeed;
  bool isLocal = false;
  std::int64_t messages = 0;
  std::int64_t bulletins = 0;
  std::int64_t uploads = 0;
  std::int64_t downloads = 0;
  std::string logoffTime;
  std::int64_t minutesLogged = 0;
};

// The report day's counters.
struct DayTotals {
  std::int64_t calls = 0;        // remote calls begun
  std::int64_t localLogins = 0;  // local calls begun
  std::int64_t minutesUsed = 0;
  std::int64_t messagesPosted = 0;
  std::int64_t bulletinsRead = 0;
  std::int64_t filesUploaded = 0;
  std::int64_t filesDownloaded = 0;
  std::int64_t newUsers = 0;  // counted by the same-day report only
};

}  // namespace vesperton

#endif  // VESPERTON_SCAN_CALL_RECORD_H_
