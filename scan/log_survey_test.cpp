/*
 * Tests LogSurveyWarnings on surveys built by feeding lines to LogSurvey::See. The table covers
 * one report day inside the dated lines, at their edges, between them, before them and after them.
 * It also covers a day still running, two-digit years in another century, and logs with no dated
 * line. Other tests check ranges that overlap or miss the log, the effect of a counted call, and
 * the line-end warning for a log read as one line.
 */
#include "scan/log_survey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesperton {
namespace {

// Feeds every line in order to one survey, then asks for the warnings of a one-day report with no
// counted call.
std::vector<std::string> WarningsFor(const std::vector<std::string>& lines, CalendarDate day,
                                     ReportDayState state = ReportDayState::Over) {
  LogSurvey survey;
  for (const std::string& line : lines) survey.See(line);
  return LogSurveyWarnings(survey, day, day, state, /*countedACall=*/false);
}

// The dated lines fall on 12-30-91, 12-31-91 (slash form) and 01-02-92, so 01-01-92 has no dated
// line of its own.
const std::string kLogon30 = "14:05 JOHN SMITH [1] - SPRINGFIELD, IL at 2400 12-30-91";
const std::string kLogon31 = "09:12 SYSOP [1] - HOME on locally 12/31/91";
const std::string kLogon02 = "10:00 ANN LEE [2] - DOVER, DE at 9600 01-02-92";
// This line starts like a time stamp, but its last eight bytes are "h 1 call", not a date, so See
// passes it over.
const std::string kLogoff = "14:37 Signed off. Logged: 32 with 1 call";

// A still-running day moves the expected last date back one day: a log ending 12-30-91 is enough
// for 12-31-91 but not for 01-01-92.
TEST(LogSurveyWarnings, ReportDayAgainstTheDatedLines) {
  // The warning quotes the log's date as the log wrote it (12/31/91 in the "a year too late"
  // case), while the report day always comes in dash form.
  const std::string ends = "warning: ACTIVITY.LOG's dated lines end on ";
  const std::string starts = "warning: ACTIVITY.LOG's dated lines start on ";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    CalendarDate day;
    ReportDayState state;
    std::vector<std::string> expected;
  } cases[] = {
      {"inside", {kLogon30, kLogoff, kLogon31, kLogon02}, {1991, 12, 31}, ReportDayState::Over, {}},
      {"the last day", {kLogon30, kLogon31, kLogoff}, {1991, 12, 31}, ReportDayState::Over, {}},
      {"the first day", {kLogon30, kLogon31}, {1991, 12, 30}, ReportDayState::Over, {}},
      {"a day between without calls", {kLogon30, kLogon02}, {1992, 1, 1}, ReportDayState::Over, {}},
      {"rotated before the run",
       {kLogon02, kLogoff},
       {1992, 1, 1},
       ReportDayState::Over,
       {starts + "01-02-92, after the report day 01-01-92"}},
      {"stale log",
       {kLogon30, kLogoff},
       {1991, 12, 31},
       ReportDayState::Over,
       {ends + "12-30-91, before the report day 12-31-91"}},
      {"today without a call yet",
       {kLogon30, kLogoff},
       {1991, 12, 31},
       ReportDayState::StillRunning,
       {}},
      {"today, the log two days old",
       {kLogon30},
       {1992, 1, 1},
       ReportDayState::StillRunning,
       {ends + "12-30-91, before the report day 01-01-92"}},
      {"a year too early",
       {kLogon30, kLogon31},
       {1990, 12, 31},
       ReportDayState::Over,
       {starts + "12-30-91, after the report day 12-31-90"}},
      {"a year too late",
       {kLogon30, kLogon31},
       {1992, 12, 31},
       ReportDayState::Over,
       {ends + "12/31/91, before the report day 12-31-92"}},
      // Two-digit years: the log's "91" is 2091 for a report of 2091, and its lines count.
      {"another century", {kLogon30, kLogon31}, {2091, 12, 31}, ReportDayState::Over, {}},
      {"no dated line",
       {kLogoff, "------", "      UPLOADED X.ZIP"},
       {1991, 12, 31},
       ReportDayState::Over,
       {}},
      {"an empty log", {""}, {1991, 12, 31}, ReportDayState::Over, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WarningsFor(c.lines, c.day, c.state), c.expected);
  }
}

// One survey spans 12-30-91 to 12-31-91. A range warns only when its first day is after the log's
// last date or its last day is before the log's first date. StillRunning changes nothing for a
// range longer than one day.
TEST(LogSurveyWarnings, RangeWarnsOnlyWhenWhollyOutsideTheDatedLines) {
  LogSurvey survey;
  for (const std::string& line : {kLogon30, kLogon31, kLogoff}) survey.See(line);
  struct Case {
    CalendarDate first;
    CalendarDate last;
    ReportDayState lastDay;
    std::vector<std::string> expected;
  } cases[] = {
      {{1991, 12, 1}, {1991, 12, 30}, ReportDayState::Over, {}},
      {{1991, 12, 31}, {1992, 1, 29}, ReportDayState::Over, {}},
      {{1991, 12, 31}, {1992, 1, 29}, ReportDayState::StillRunning, {}},
      {{1992, 1, 1},
       {1992, 1, 30},
       ReportDayState::StillRunning,
       {"warning: ACTIVITY.LOG's dated lines end on 12/31/91, before the report's first day "
        "01-01-92"}},
      {{1991, 11, 1},
       {1991, 11, 30},
       ReportDayState::Over,
       {"warning: ACTIVITY.LOG's dated lines start on 12-30-91, after the report's last day "
        "11-30-91"}},
  };
  for (const Case& c : cases) {
    // The trace names each case by its last day as month*100+day, for example 1230 for 12-30.
    SCOPED_TRACE(c.last.month * 100 + c.last.day);
    EXPECT_EQ(LogSurveyWarnings(survey, c.first, c.last, c.lastDay, false), c.expected);
  }
}

// A log out of order (a restored piece appended, a clock set back) may start with a later day
// than the report's; a call the report counted shows the log covers it.
TEST(LogSurveyWarnings, ReportThatCountedACallLiesWithinTheLog) {
  // The log opens with 01-02-92 and only later holds 12-30-91, so its first date is after the
  // report day even though that day is in the log.
  LogSurvey survey;
  for (const std::string& line : {kLogon02, kLogon30, kLogoff}) survey.See(line);
  const CalendarDate day{1991, 12, 30};
  EXPECT_EQ(LogSurveyWarnings(survey, day, day, ReportDayState::Over, true),
            std::vector<std::string>{});
  EXPECT_EQ(LogSurveyWarnings(survey, day, day, ReportDayState::Over, false),
            std::vector<std::string>{"warning: ACTIVITY.LOG's dated lines start on 01-02-92, "
                                     "after the report day 12-30-91"});
}

TEST(LogSurveyWarnings, LineFeedsWithoutCarriageReturnReadAsOneLine) {
  const std::string warning =
      "warning: ACTIVITY.LOG holds line feeds but no carriage return, so it reads as one line: "
      "its lines must end in CR LF";
  // Converted to Unix line ends, the whole log is one line; its last eight bytes hold no date.
  EXPECT_EQ(WarningsFor({kLogon31 + "\n" + kLogoff + "\n"}, {1991, 12, 31}),
            std::vector<std::string>{warning});
  // A line feed inside one line of a log of many is the host's business.
  EXPECT_EQ(WarningsFor({kLogon31, "      a\nb", kLogoff}, {1991, 12, 31}),
            std::vector<std::string>{});
  // A one-line log with no line feed in it gives no line-end warning.
  EXPECT_EQ(WarningsFor({kLogon31}, {1991, 12, 31}), std::vector<std::string>{});
}

}  // namespace
}  // namespace vesperton
