#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "history/call_history.h"
#include "history/history_report.h"
#include "programs/variant.h"
#include "samples/sample_log.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// The log's lines into a history of the days from `from` to `to`, in one pass.
CallHistory HistoryOf(const std::string& log, CalendarDate from, CalendarDate to) {
  CallHistoryScan scan(from, to);
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    scan.Take(std::string_view(log).substr(at, end - at));
    at = end + 2;
  }
  scan.Finish();
  return scan.history();
}

// The CSV lines after the header, one a day.
std::vector<std::string> DayLines(const CallHistory& history) {
  std::istringstream csv(HistoryCsv(history, 1440));
  std::vector<std::string> lines;
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) lines.push_back(line);
  return lines;
}

TEST(CallHistoryTest, EachDayCountedByItsOwnBulletinsRules) {
  const std::vector<std::string> log = {
      "12-30-91 ----------------------------------------",
      "10:00 ANN [1] - TOWN at 2400 12-30-91",
      "      message left to ALL",
      "10:20 Signed off. Logged: 20 with 1 call",
      "----------------------------------------",
      "23:50 BOB [2] - CITY at 9600 12-31-91",
      "      UPLOADED X.ZIP",
      "00:10 Off by carrier. Logged: 20 with 0 calls",
      "----------------------------------------",
      "00:20 EVENT 1 started",
      "09:00 SYSOP [1] - HOME on locally 12/31/91",
      "09:30 Signed off. Logged: 30 with 1 call",
      "----------------------------------------",
      "10:00 CAL [3] - VILLE at 1200 01-01-92",
      "      downloaded A",
  };
  // 12-30-91: ANN's call; every later call is another day's and skipped, the last skip into the
  // end of the log. 12-31-91: BOB (dropped, his upload), the sysop's local call (30 minutes).
  // 01-01-92: CAL, open at the end of the log: 10 minutes, and the last line's download counts.
  // 01-02-92: nothing.
  const std::vector<std::string> expected = {
      "1991-12-30,1,0,20,1.4,1,0,0,0",
      "1991-12-31,1,1,50,3.5,0,0,1,0",
      "1992-01-01,1,0,10,0.7,0,0,0,1",
      "1992-01-02,0,0,0,0.0,0,0,0,0",
  };
  const CallHistory history = HistoryOf(LogOf(log), {1991, 12, 30}, {1992, 1, 2});
  EXPECT_EQ(DayLines(history), expected);
  EXPECT_EQ(history.callsByCaller,
            (std::map<std::string, std::int64_t>{{"ANN", 1}, {"BOB", 1}, {"CAL", 1}}));
  EXPECT_EQ(history.callsBySpeed,
            (std::map<std::string, std::int64_t>{{"1200", 1}, {"2400", 1}, {"9600", 1}}));
  EXPECT_EQ(history.callsByHour[10], 2);
  EXPECT_EQ(history.callsByHour[23], 1);
  EXPECT_EQ(history.callsByEnding, (std::array<std::int64_t, 3>{1, 1, 1}));
}

// The figures of the summary of a bulletin, as a CSV line of the report: date first.
std::string SummaryFigures(const std::string& bulletin, const std::string& date) {
  long long calls = -1, local = -1, minutes = -1, messages = -1, bulletins = -1, uploads = -1,
            downloads = -1;
  char utilization[32] = "?";
  const std::size_t dayLine = bulletin.find(" Calls, ");
  const std::size_t activityLine = bulletin.find(" messages posted, ");
  if (dayLine == std::string::npos || activityLine == std::string::npos) return "no summary";
  std::sscanf(bulletin.c_str() + bulletin.rfind("@0E@", dayLine) + 4,
              "%lld Calls, %lld local log-ins, %lld minutes used, %31[0-9.]", &calls, &local,
              &minutes, utilization);
  std::sscanf(bulletin.c_str() + bulletin.rfind("@0E@", activityLine) + 4,
              "%lld messages posted, %lld bulletins read, %lld uploads, %lld downloads", &messages,
              &bulletins, &uploads, &downloads);
  std::ostringstream line;
  line << date << "," << calls << "," << local << "," << minutes << "," << utilization << ","
       << messages << "," << bulletins << "," << uploads << "," << downloads;
  return line.str();
}

// Each day's figures against the bulletin the sorted previous-day program makes for that day
// from the same log, run in-process on the day after.
void ExpectEveryDayAsItsBulletin(const std::string& log, CalendarDate from, CalendarDate to) {
  const std::vector<std::string> report = DayLines(HistoryOf(log, from, to));
  ASSERT_EQ(report.size(), static_cast<std::size_t>(DaysBetween(from, to) + 1));
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", log);
  for (std::size_t i = 0; i < report.size(); ++i) {
    const CalendarDate day = AddDays(from, static_cast<int>(i));
    board.Run(kSortedPreviousDay, "bull", AddDays(day, 1));
    EXPECT_EQ(report[i], SummaryFigures(board.ReadFile("BULL.BBS"), IsoDate(day)));
  }
}

TEST(CallHistoryTest, EveryDayOfGeneratedLogsEqualsItsBulletin) {
  struct Case {
    std::uint32_t seed;
    int callsPerDay;
    int nodes;
  };
  const Case cases[] = {{1991, 16, 1}, {7, 30, 4}, {42, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    SampleLogOptions options;
    options.dates = DatesEndingOn({1992, 3, 2}, 6);  // over the end of February of a leap year
    options.callsPerDay = c.callsPerDay;
    options.seed = c.seed;
    options.nodeCount = c.nodes;
    ExpectEveryDayAsItsBulletin(MakeSampleLog(options), {1992, 2, 25}, {1992, 3, 3});
  }
}

TEST(CallHistoryTest, EveryDayEqualsItsBulletinWhereverTheLogEnds) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 3);
  options.callsPerDay = 6;
  options.seed = 5;
  const std::string log = MakeSampleLog(options);
  std::vector<std::size_t> lineEnds;
  for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) {
    lineEnds.push_back(at + 2);
  }
  // Cut in the middle and near the end: open calls, skips running into the end, activity last.
  for (std::size_t count : {lineEnds.size() / 2, lineEnds.size() / 2 + 1, lineEnds.size() / 2 + 2,
                            lineEnds.size() - 3, lineEnds.size() - 2, lineEnds.size() - 1}) {
    SCOPED_TRACE(testing::Message() << count << " lines");
    ExpectEveryDayAsItsBulletin(log.substr(0, lineEnds[count - 1]), {1991, 12, 29}, {1992, 1, 1});
  }
}

// Logs no host writes: calls of several days crossing, host events and separators missing,
// dates in both forms and none, a logon of the day inside another day's skip.
TEST(CallHistoryTest, EveryDayOfATangledLogEqualsItsBulletin) {
  const std::vector<std::string> log = {
      "      message left before any logon",
      "08:00 ANN [1] - TOWN at 2400 12-30-91",
      "      UPLOADED A",
      "08:30 BOB [2] - CITY at 9600 12-31-91",
      "      message left to ALL",
      "09:00 CAL [3] - VILLE at 1200 12/30/91",
      "      downloaded B",
      "09:10 Signed off. Logged: 10 with 1 call",
      "      Bulletin 4 read",
      "09:20 DOT [4] - PORT at 300 12-31-91",
      "09:25 EVENT 2 started 12-31-91",
      "09:30 NO ACTIVITY. Logged: 2.5 with 0 calls",
      "--------------------",
      "10:00 EVE [5] - HOME Local TomCat! logon 12-31-91",
      "      UPLOADED C",
      "----",
      "11:00 FAY [6] - BAY at 2400 13-45-91",
      "11:05 GUS [7] - DALE at 2400 12-31-91",
      "11:10 Off by carrier. Logged: 1 2 with 0 calls",
      "-----",
      "12:00 HAL [8] - MOOR at 14.4 01-01-92",
      "      downloaded D",
      "12:30 IDA [9] - GLEN at 2400 12-31-91",
      "      message left",
  };
  ExpectEveryDayAsItsBulletin(LogOf(log), {1991, 12, 29}, {1992, 1, 2});
  // A host event line last, read in a skip or held after a separator, is taken up at the end:
  // a logon line of no day, or of 12-31-91.
  for (const char* event : {"12:40 READY FOR CALLS", "12:40 EVENT 3 ended 12-31-91"}) {
    SCOPED_TRACE(event);
    std::vector<std::string> eventLast = log;
    eventLast.back() = event;
    ExpectEveryDayAsItsBulletin(LogOf(eventLast), {1991, 12, 30}, {1992, 1, 1});
    eventLast.end()[-2] = "-----";
    ExpectEveryDayAsItsBulletin(LogOf(eventLast), {1991, 12, 30}, {1992, 1, 1});
  }
  // IDA's logon line last, read in the skip over HAL's call: a skip into the end takes up
  // nothing, and HAL's call stays open to the end.
  const std::vector<std::string> logonLast(log.begin(), log.end() - 1);
  ExpectEveryDayAsItsBulletin(LogOf(logonLast), {1991, 12, 30}, {1992, 1, 1});
}

TEST(CallHistoryTest, EmptyLogGivesZerosForEveryDay) {
  const CallHistory history = HistoryOf("", {2000, 2, 28}, {2000, 3, 1});
  EXPECT_EQ(DayLines(history), (std::vector<std::string>{"2000-02-28,0,0,0,0.0,0,0,0,0",
                                                         "2000-02-29,0,0,0,0.0,0,0,0,0",
                                                         "2000-03-01,0,0,0,0.0,0,0,0,0"}));
}

}  // namespace
}  // namespace vesperton
