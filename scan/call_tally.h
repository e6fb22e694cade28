#ifndef VESPERTON_SCAN_CALL_TALLY_H_
#define VESPERTON_SCAN_CALL_TALLY_H_

#include <cstdint>
#include <optional>

#include "scan/call_record.h"
#include "scan/line_classifier.h"

namespace vesperton {

// What a line does to the calls: one rule for each pair of call state and line kind.
enum class CallAction : std::uint8_t {
  None,
  Begin,                 // a logon line opens a call
  End,                   // a logoff line ends the open call
  EndDropped,            // a dropped-carrier line ends it
  EndUnclosed,           // a separator ends it without a logoff line
  EndUnclosedThenBegin,  // a logon line ends it without a logoff line and opens its own call
};

CallAction CallRule(CallState state, LineKind kind);

// The calls of one report day as the lines that concern them arrive: the open call, the
// activity counted since the last call ended, and the day's totals. It knows nothing of dates
// or of the order in which the log is read: the scan decides which lines reach it, so that
// any report over the log's calls can share these rules.
class CallTally {
 public:
  // countsNewUsers: "New user added" lines raise DayTotals::newUsers.
  explicit CallTally(bool countsNewUsers) : countsNewUsers_(countsNewUsers) {}
  CallTally(const CallTally&) = default;
  CallTally& operator=(const CallTally&) = delete;

  bool countsNewUsers() const { return countsNewUsers_; }
  CallState state() const { return openCall_ ? CallState::InCall : CallState::Idle; }
  const DayTotals& totals() const { return totals_; }

  // Acts on a classified line by its call rule; the line's pieces must still be valid.
  // Returns the call the line ended, or nullptr. The record stays unchanged until the next
  // call ends.
  const CallRecord* Apply(const ClassifiedLine& line);
  // The activity marks of a line that counts: for the day, and for the next call to end.
  void CountActivity(unsigned marks);
  // No line follows: a call still open ends without a logoff line. Returns it, or nullptr.
  const CallRecord* EndOfLog();

 private:
  void Begin(const LogonPieces& logon);
  const CallRecord* End(CallEnding ending, const LogoffPieces& logoff);

  const bool countsNewUsers_;
  std::optional<CallRecord> openCall_;
  CallActivity activitySinceLastCall_;
  CallRecord endedCall_;
  DayTotals totals_;
};

}  // namespace vesperton

#endif  // VESPERTON_SCAN_CALL_TALLY_H_
