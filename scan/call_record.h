#ifndef VESPERTON_SCAN_CALL_RECORD_H_
#define VESPERTON_SCAN_CALL_RECORD_H_

#include <cstdint>
#include <string>

namespace vesperton {

enum class CallState { Idle, InCall };

// How a call ended, and so how its row ends.
enum class CallEnding {
  LoggedOff,  // a regular logoff line
  Dropped,    // a dropped-carrier logoff line: "(d/c)" after the logoff time
  Unclosed,   // no logoff line at all: "(d/c)" in place of the logoff time
};

// The activity lines counted for a call. The host writes some of a caller's activity before
// the logon line, so these are counted from the end of the call before, not from the logon.
// Counters are wider than the host's 16 bits so that a long day never wraps them.
struct CallActivity {
  std::int64_t messages = 0;
  std::int64_t bulletins = 0;
  std::int64_t uploads = 0;
  std::int64_t downloads = 0;

  bool operator==(const CallActivity&) const = default;
};

// One call: the pieces of its own logon line, its activity, and how it ended.
struct CallRecord {
  std::string logonTime;
  std::string callerName;  // raw; CleanCallerName cleans it for the row
  std::string callerCity;
  std::string connectSpeed;
  bool isLocal = false;
  CallActivity activity;
  // Set when the call ends; logoffTime and minutesLogged are those of its logoff line, empty
  // and 0 for an Unclosed call.
  CallEnding ending = CallEnding::Unclosed;
  std::string logoffTime;
  std::int64_t minutesLogged = 0;

  bool operator==(const CallRecord&) const = default;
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

  // Adds every counter of other: the totals of several days.
  DayTotals& operator+=(const DayTotals& other) {
    calls += other.calls;
    localLogins += other.localLogins;
    minutesUsed += other.minutesUsed;
    messagesPosted += other.messagesPosted;
    bulletinsRead += other.bulletinsRead;
    filesUploaded += other.filesUploaded;
    filesDownloaded += other.filesDownloaded;
    newUsers += other.newUsers;
    return *this;
  }
  bool operator==(const DayTotals&) const = default;
};

}  // namespace vesperton

#endif  // VESPERTON_SCAN_CALL_RECORD_H_
