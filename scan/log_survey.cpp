/*
 * Turns what a LogSurvey learned into the warning lines for a report's range of days. The
 * line-feed warning does not depend on countedACall, but a counted call skips both day checks.
 * Two-digit log years are placed in the century around the report's last day. At most one day
 * warning is given, and the end check is tried first.
 */
#include "scan/log_survey.h"

#include <cstdio>
#include <optional>

namespace vesperton {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "MM-DD-YY" or "MM/DD/YY" of a real day, its year in the century around `near`.
std::optional<CalendarDate> ReadLogDate(std::string_view text, CalendarDate near) {
  // Only exactly eight bytes can be a date, so the empty text of a survey with no dated line gives
  // no date and therefore no day warning.
  if (text.size() != 8) return std::nullopt;
  for (std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (!IsDigit(text[at])) return std::nullopt;
  }
  const char separator = text[2];
  if ((separator != '-' && separator != '/') || text[5] != separator) return std::nullopt;
  // The century is taken from `near`, so "91" gives 1991 for a report of 1991 and 2091 for a
  // report of 2091.
  CalendarDate date{near.year - near.year % 100 + TwoDigits(text, 6), TwoDigits(text, 0),
                    TwoDigits(text, 3)};
  // These two steps keep the year within near-50 (exclusive) to near+50: for near 2001, "99" first
  // gives 2099, which is past 2051, so it becomes 1999.
  if (date.year > near.year + 50) date.year -= 100;
  if (date.year <= near.year - 50) date.year += 100;
  // The digits may still name month 13 or day 32, and such a text gives no date.
  if (!IsRealDay(date)) return std::nullopt;
  return date;
}

std::string DashDate(CalendarDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
  return text;
}

}  // namespace

std::vector<std::string> LogSurveyWarnings(const LogSurvey& survey, CalendarDate first,
                                           CalendarDate last, ReportDayState lastDay,
                                           bool countedACall) {
  std::vector<std::string> warnings;
  if (survey.ReadAsOneLineOfLineFeeds()) {
    warnings.push_back(
        "warning: ACTIVITY.LOG holds line feeds but no carriage return, so it reads as one "
        "line: its lines must end in CR LF");
  }
  // A counted call shows that the report's days lie within the log, so the day checks are skipped.
  if (countedACall) return warnings;
  const bool oneDay = first == last;
  const std::optional<CalendarDate> logFirst = ReadLogDate(survey.firstDate(), last);
  const std::optional<CalendarDate> logLast = ReadLogDate(survey.lastDate(), last);
  // A day still running may have had no call yet: the day before is then the log's last.
  const CalendarDate lastExpected =
      oneDay && lastDay == ReportDayState::StillRunning ? AddDays(first, -1) : first;
  // For a range, only its first day is checked against the log's last date: a log ending 12/31/91
  // and a report of 01-01-92..01-30-92 are one day apart, so this warns.
  if (logLast && DaysBetween(*logLast, lastExpected) > 0) {
    warnings.push_back("warning: ACTIVITY.LOG's dated lines end on " + survey.lastDate() +
                       ", before " + (oneDay ? "the report day " : "the report's first day ") +
                       DashDate(first));
  } else if (logFirst && DaysBetween(last, *logFirst) > 0) {
    warnings.push_back("warning: ACTIVITY.LOG's dated lines start on " + survey.firstDate() +
                       ", after " + (oneDay ? "the report day " : "the report's last day ") +
                       DashDate(last));
  }
  return warnings;
}

}  // namespace vesperton
