#ifndef VESPERTON_TESTING_HISTORY_TEXT_H_
#define VESPERTON_TESTING_HISTORY_TEXT_H_

#include <string>

#include "history/call_history.h"
#include "history/history_report.h"

namespace vesperton {

// Every figure of a history as text, one group a line, so that two histories compare in full and
// a failure shows where they differ: the days' totals, then the calls by hour, caller, speed
// and ending, then what the survey saw.
inline std::string HistoryText(const CallHistory& history) {
  std::string text;
  for (const CallHistory::Day& day : history.days) {
    const DayTotals& t = day.totals;
    text += IsoDate(day.date) + ": " + std::to_string(t.calls) + " " +
            std::to_string(t.localLogins) + " " + std::to_string(t.minutesUsed) + " " +
            std::to_string(t.messagesPosted) + " " + std::to_string(t.bulletinsRead) + " " +
            std::to_string(t.filesUploaded) + " " + std::to_string(t.filesDownloaded) + " " +
            std::to_string(t.newUsers) + "\n";
  }
  text += "hours:";
  for (std::int64_t calls : history.callsByHour) text += " " + std::to_string(calls);
  text += "\ncallers:";
  for (const auto& [name, calls] : history.callsByCaller) {
    text += " " + name + "=" + std::to_string(calls);
  }
  text += "\nspeeds:";
  for (const auto& [speed, calls] : history.callsBySpeed) {
    text += " " + speed + "=" + std::to_string(calls);
  }
  text += "\nendings:";
  for (std::int64_t calls : history.callsByEnding) text += " " + std::to_string(calls);
  text += "\nsurvey: " + history.survey.firstDate() + " to " + history.survey.lastDate() +
          (history.survey.ReadAsOneLineOfLineFeeds() ? ", one line of line feeds" : "") + "\n";
  return text;
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_HISTORY_TEXT_H_
