/*
 * Turns classified log lines into call records and day totals with a two-state machine. CallRule
 * looks up the action for the current state and line kind, and Apply carries it out through Begin
 * and End. Activity marks gather apart from any open call and go to whichever call ends next. Each
 * ending returns the address of endedCall_, which the next ending overwrites.
 */
#include "scan/call_tally.h"

#include <utility>

#include "text/number_read.h"

namespace vesperton {
namespace {

constexpr int kStates = 2;
constexpr int kLineKinds = 5;

// Rows: Idle, InCall. Columns: Other, Separator, Logon, Logoff, DroppedLogoff.
constexpr CallAction kCallRules[kStates][kLineKinds] = {
    {CallAction::None, CallAction::None, CallAction::Begin, CallAction::None, CallAction::None},
    {CallAction::None, CallAction::EndUnclosed, CallAction::EndUnclosedThenBegin, CallAction::End,
     CallAction::EndDropped},
};
static_assert(static_cast<int>(CallState::InCall) == 1);
static_assert(static_cast<int>(LineKind::Other) == 0 &&
              static_cast<int>(LineKind::Separator) == 1 &&
              static_cast<int>(LineKind::Logon) == 2 && static_cast<int>(LineKind::Logoff) == 3 &&
              static_cast<int>(LineKind::DroppedLogoff) == 4);

// A call without a logoff line counts 5 minutes, and 5 more when it was a remote call.
constexpr std::int64_t kUnclosedLocalMinutes = 5;
// An unclosed call adds these to the day's minutes while its own record shows 0 minutes. For
// example, one remote and two local unclosed calls add 10 + 5 + 5 = 20.
constexpr std::int64_t kUnclosedRemoteMinutes = 10;

}  // namespace

CallAction CallRule(CallState state, LineKind kind) {
  return kCallRules[static_cast<int>(state)][static_cast<int>(kind)];
}

const CallRecord* CallTally::Apply(const ClassifiedLine& line) {
  switch (CallRule(state(), line.kind)) {
    case CallAction::None:
      return nullptr;
    case CallAction::Begin:
      Begin(line.logon);
      return nullptr;
    case CallAction::End:
      return End(CallEnding::LoggedOff, line.logoff);
    case CallAction::EndDropped:
      return End(CallEnding::Dropped, line.logoff);
    case CallAction::EndUnclosed:
      return End(CallEnding::Unclosed, {});
    // End must run first because it moves the open call out and resets it. If Begin ran first, its
    // emplace would replace the open call before it was recorded.
    case CallAction::EndUnclosedThenBegin: {
      // The ended call keeps its own logon pieces; the line's go to the call it opens.
      const CallRecord* ended = End(CallEnding::Unclosed, {});
      Begin(line.logon);
      return ended;
    }
  }
  return nullptr;
}

void CallTally::CountActivity(unsigned marks) {
  CallActivity& call = activitySinceLastCall_;
  // Activity after a logoff belongs to the next call to end, not to the one just closed.
  if (marks & ActivityMark::kMessageLeft) ++call.messages, ++totals_.messagesPosted;
  if (marks & ActivityMark::kUploaded) ++call.uploads, ++totals_.filesUploaded;
  if (marks & ActivityMark::kDownloaded) ++call.downloads, ++totals_.filesDownloaded;
  if (marks & ActivityMark::kBulletinRead) ++call.bulletins, ++totals_.bulletinsRead;
  // New users only ever reach the day's total, never a call's activity.
  if ((marks & ActivityMark::kNewUserAdded) && countsNewUsers_) ++totals_.newUsers;
}

const CallRecord* CallTally::EndOfLog() {
  return openCall_ ? End(CallEnding::Unclosed, {}) : nullptr;
}

void CallTally::Begin(const LogonPieces& logon) {
  CallRecord& call = openCall_.emplace();
  call.logonTime = logon.time;
  call.callerName = logon.name;
  call.callerCity = logon.city;
  call.connectSpeed = logon.speed;
  call.isLocal = logon.isLocal;
  ++(call.isLocal ? totals_.localLogins : totals_.calls);
}

const CallRecord* CallTally::End(CallEnding ending, const LogoffPieces& logoff) {
  // This needs an open call. Ending actions come only from the InCall row, and EndOfLog checks for
  // an open call before ending it.
  endedCall_ = std::move(*openCall_);
  openCall_.reset();
  CallRecord& call = endedCall_;
  call.activity = std::exchange(activitySinceLastCall_, CallActivity{});
  call.ending = ending;
  if (ending == CallEnding::Unclosed) {
    call.logoffTime.clear();
    call.minutesLogged = 0;
    totals_.minutesUsed += call.isLocal ? kUnclosedLocalMinutes : kUnclosedRemoteMinutes;
  } else {
    call.logoffTime = logoff.time;
    // In the test cases, "1 2" reads as 12, "2.5" as 2 and "3.5" as 4.
    call.minutesLogged = ReadWholeNumber32(logoff.minutesText);
    totals_.minutesUsed += call.minutesLogged;
  }
  return &endedCall_;
}

}  // namespace vesperton
