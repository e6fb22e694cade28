#ifndef VESPERTON_TESTING_CALL_TEXT_H_
#define VESPERTON_TESTING_CALL_TEXT_H_

#include <string>

#include "scan/call_record.h"

namespace vesperton {

// An ended call as a test failure message shows it: name, logon time, how it ended (with the
// logoff time and minutes of its logoff line), messages/uploads/downloads, and "local".
// «A 09:00 off 09:20 20m 0/1/0», «B 10:00 unclosed 0/0/0».
inline std::string CallText(const CallRecord& call) {
  std::string text = call.callerName + " " + call.logonTime;
  switch (call.ending) {
    case CallEnding::LoggedOff:
      text += " off " + call.logoffTime + " " + std::to_string(call.minutesLogged) + "m";
      break;
    case CallEnding::Dropped:
      text += " d/c " + call.logoffTime + " " + std::to_string(call.minutesLogged) + "m";
      break;
    case CallEnding::Unclosed:
      text += " unclosed";
      break;
  }
  text += " " + std::to_string(call.activity.messages) + "/" +
          std::to_string(call.activity.uploads) + "/" + std::to_string(call.activity.downloads);
  if (call.isLocal) text += " local";
  return text;
}

// The totals the call rules change, and the uploads as one of the activity counts.
inline std::string TotalsText(const DayTotals& totals) {
  return "calls " + std::to_string(totals.calls) + " local " + std::to_string(totals.localLogins) +
         " minutes " + std::to_string(totals.minutesUsed) + " uploads " +
         std::to_string(totals.filesUploaded);
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_CALL_TEXT_H_
