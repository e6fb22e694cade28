#include "scan/call_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/call_text.h"

namespace vesperton {
namespace {

const ReportDates kReportDates = {"12-31-91", "12/31/91"};

const std::string kLogonA = "09:00 A [1] - ERIE at 2400 12-31-91";
const std::string kLogonB = "10:00 B [2] - RENO at 9600 12/31/91";
const std::string kLocalLogon = "11:00 SYSOP [1] - HOME on locally 12-31-91";
const std::string kOtherDayLogon = "08:00 X [3] - ROME at 2400 12-30-91";
const std::string kUpload = "      UPLOADED F.ZIP";
const std::string kLogoff = "09:20 Signed off. Logged: 20 with 1 call";
const std::string kDropped = "09:25 Off by carrier. Logged: 7 with 0 calls";
const std::string kSeparator = "------------------------------";
// Host event lines: passed over unless last. Taken up, the first is a logon line whose "date"
// is not the report date, the second a logoff line.
const std::string kHostEvent = "23:50 EVENT 9 POSTCALL";
const std::string kHostEventLogoff = "09:30 BBS ERROR 4: caller Signed off. Logged: 3 with 1 call";

class RecordingSink : public ScanSink {
 public:
  void LineTakenUp(std::string_view line) override { shown.emplace_back(line); }
  void CallEnded(const CallRecord& call) override { ended.push_back(CallText(call)); }

  std::vector<std::string> shown;
  std::vector<std::string> ended;
};

DayTotals Difference(const DayTotals& after, const DayTotals& before) {
  DayTotals change;
  change.calls = after.calls - before.calls;
  change.localLogins = after.localLogins - before.localLogins;
  change.minutesUsed = after.minutesUsed - before.minutesUsed;
  change.filesUploaded = after.filesUploaded - before.filesUploaded;
  return change;
}

// The call rules, line by line: what one line does in each call state, when more lines follow
// and when it is the log's last. Idle follows a call of the report day, so activity counts.
TEST(CallScanner, CallStateRules) {
  const std::vector<std::string> idle = {kLogonA, kLogoff};
  const std::vector<std::string> inCall = {kLogonA};
  struct Case {
    const std::vector<std::string>* before;
    std::string line;
    bool last;
    bool shown;
    std::vector<std::string> ended;  // by the line, and at the end of the log when last
    std::string totalsChange;
  } cases[] = {
      {&idle, kUpload, false, true, {}, "calls 0 local 0 minutes 0 uploads 1"},
      {&idle, kUpload, true, true, {}, "calls 0 local 0 minutes 0 uploads 1"},
      {&idle, kSeparator, false, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kSeparator, true, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kLogonB, false, true, {}, "calls 1 local 0 minutes 0 uploads 0"},
      {&idle, kLogonB, true, true, {"B 10:00 unclosed 0/0/0"}, "calls 1 local 0 minutes 10 uploads 0"},
      {&idle, kOtherDayLogon, false, false, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kOtherDayLogon, true, false, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kLogoff, false, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kLogoff, true, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kDropped, false, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kDropped, true, true, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kHostEventLogoff, false, false, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&idle, kHostEventLogoff, true, true, {}, "calls 0 local 0 minutes 0 uploads 0"},

      {&inCall, kUpload, false, true, {}, "calls 0 local 0 minutes 0 uploads 1"},
      {&inCall, kUpload, true, true, {"A 09:00 unclosed 0/1/0"}, "calls 0 local 0 minutes 10 uploads 1"},
      {&inCall, kSeparator, false, true, {"A 09:00 unclosed 0/0/0"}, "calls 0 local 0 minutes 10 uploads 0"},
      {&inCall, kSeparator, true, true, {"A 09:00 unclosed 0/0/0"}, "calls 0 local 0 minutes 10 uploads 0"},
      {&inCall, kLogonB, false, true, {"A 09:00 unclosed 0/0/0"}, "calls 1 local 0 minutes 10 uploads 0"},
      {&inCall, kLogonB, true, true, {"A 09:00 unclosed 0/0/0", "B 10:00 unclosed 0/0/0"},
       "calls 1 local 0 minutes 20 uploads 0"},
      {&inCall, kOtherDayLogon, false, false, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&inCall, kOtherDayLogon, true, false, {"A 09:00 unclosed 0/0/0"}, "calls 0 local 0 minutes 10 uploads 0"},
      {&inCall, kLogoff, false, true, {"A 09:00 off 09:20 20m 0/0/0"}, "calls 0 local 0 minutes 20 uploads 0"},
      {&inCall, kLogoff, true, true, {"A 09:00 off 09:20 20m 0/0/0"}, "calls 0 local 0 minutes 20 uploads 0"},
      {&inCall, kDropped, false, true, {"A 09:00 d/c 09:25 7m 0/0/0"}, "calls 0 local 0 minutes 7 uploads 0"},
      {&inCall, kDropped, true, true, {"A 09:00 d/c 09:25 7m 0/0/0"}, "calls 0 local 0 minutes 7 uploads 0"},
      {&inCall, kHostEventLogoff, false, false, {}, "calls 0 local 0 minutes 0 uploads 0"},
      {&inCall, kHostEventLogoff, true, true, {"A 09:00 off 09:30 3m 0/0/0"}, "calls 0 local 0 minutes 3 uploads 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.before == &idle ? "Idle, " : "InCall, ") + c.line + (c.last ? ", last" : ""));
    RecordingSink sink;
    CallScanner scanner(kReportDates, false, sink);
    for (const std::string& line : *c.before) scanner.Take(line);
    const DayTotals before = scanner.totals();
    sink.shown.clear();
    sink.ended.clear();

    scanner.Take(c.line);
    if (c.last) scanner.Finish();
    EXPECT_EQ(sink.shown, c.shown ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(sink.ended, c.ended);
    EXPECT_EQ(TotalsText(Difference(scanner.totals(), before)), c.totalsChange);
  }
}

// Whole logs, each ending in its own way: every call of the report day gets its row, and no
// line counts twice.
TEST(CallScanner, EndOfLog) {
  struct Case {
    std::string name;
    std::vector<std::string> log;
    std::vector<std::string> ended;
    std::string totals;
    std::size_t shown;
  } cases[] = {
      {"empty log", {}, {}, "calls 0 local 0 minutes 0 uploads 0", 0},
      {"logon last ends the open call and begins its own",
       {kLogonA, kUpload, kLogonB},
       {"A 09:00 unclosed 0/1/0", "B 10:00 unclosed 0/0/0"},
       "calls 2 local 0 minutes 20 uploads 1",
       3},
      {"only line a logon of the report day",
       {kLogonA},
       {"A 09:00 unclosed 0/0/0"},
       "calls 1 local 0 minutes 10 uploads 0",
       1},
      {"only line a local logon", {kLocalLogon}, {"SYSOP 11:00 unclosed 0/0/0 local"},
       "calls 0 local 1 minutes 5 uploads 0", 1},
      {"only line a logon of another day", {kOtherDayLogon}, {},
       "calls 0 local 0 minutes 0 uploads 0", 0},
      {"local logon last after a remote call",
       {kLogonA, kLocalLogon},
       {"A 09:00 unclosed 0/0/0", "SYSOP 11:00 unclosed 0/0/0 local"},
       "calls 1 local 1 minutes 15 uploads 0",
       2},
      {"another day's logon last leaves the open call unclosed",
       {kLogonA, kUpload, kOtherDayLogon},
       {"A 09:00 unclosed 0/1/0"},
       "calls 1 local 0 minutes 10 uploads 1",
       2},
      {"a skip into the end takes no logoff of the other day",
       {kLogonA, kOtherDayLogon, kUpload, kLogoff},
       {"A 09:00 unclosed 0/0/0"},
       "calls 1 local 0 minutes 10 uploads 0",
       1},
      {"activity read in a skip into the end counts once",
       {kLogonA, kOtherDayLogon, kLogonB, kUpload},
       {"A 09:00 unclosed 0/1/0"},
       "calls 1 local 0 minutes 10 uploads 1",
       1},
      {"separator last", {kLogonA, kUpload, kSeparator}, {"A 09:00 unclosed 0/1/0"},
       "calls 1 local 0 minutes 10 uploads 1", 3},
      {"activity last", {kLogonA, kUpload, kUpload}, {"A 09:00 unclosed 0/2/0"},
       "calls 1 local 0 minutes 10 uploads 2", 3},
      {"logoff last", {kLogonA, kUpload, kLogoff}, {"A 09:00 off 09:20 20m 0/1/0"},
       "calls 1 local 0 minutes 20 uploads 1", 3},
      {"dropped carrier last", {kLogonA, kDropped}, {"A 09:00 d/c 09:25 7m 0/0/0"},
       "calls 1 local 0 minutes 7 uploads 0", 2},
      {"a host event line last is taken up: a logon of no report day",
       {kLogonA, kHostEvent},
       {"A 09:00 unclosed 0/0/0"},
       "calls 1 local 0 minutes 10 uploads 0",
       1},
      {"only the last host event line is taken up",
       {kLogonA, kHostEvent, kHostEventLogoff},
       {"A 09:00 off 09:30 3m 0/0/0"},
       "calls 1 local 0 minutes 3 uploads 0",
       2},
      {"a log of host event lines only", {kHostEvent, kHostEventLogoff}, {},
       "calls 0 local 0 minutes 0 uploads 0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    CallScanner scanner(kReportDates, false, sink);
    for (const std::string& line : c.log) scanner.Take(line);
    scanner.Finish();
    EXPECT_EQ(sink.ended, c.ended);
    EXPECT_EQ(TotalsText(scanner.totals()), c.totals);
    EXPECT_EQ(sink.shown.size(), c.shown);
    EXPECT_EQ(scanner.callState(), CallState::Idle);
  }
}

// A skip runs from a logon line of another day to the next separator line, which is taken up;
// host event lines inside it are classified like any other line.
TEST(CallScanner, SkipOverACallOfAnotherDay) {
  RecordingSink sink;
  CallScanner scanner(kReportDates, false, sink);
  const std::vector<std::string> log = {
      kLogonA,
      kOtherDayLogon,
      kUpload,                // the other day's: not counted
      kHostEventLogoff,       // read in the skip: not taken up, A stays open
      kLogonB,                // classified, not taken up, but its date lets activity count
      kUpload,                // counts, for the open call A
      "12-31-91 00:00 ---",   // the separator ends the skip and A
      kLogonB,
      kLogoff,
  };
  for (const std::string& line : log) scanner.Take(line);
  scanner.Finish();
  EXPECT_EQ(sink.shown, (std::vector<std::string>{kLogonA, log[6], kLogonB, kLogoff}));
  EXPECT_EQ(sink.ended,
            (std::vector<std::string>{"A 09:00 unclosed 0/1/0", "B 10:00 off 09:20 20m 0/0/0"}));
  EXPECT_EQ(TotalsText(scanner.totals()), "calls 2 local 0 minutes 30 uploads 1");
}

TEST(CallScanner, HostEventLinesArePassedOverBetweenOtherLines) {
  RecordingSink sink;
  CallScanner scanner(kReportDates, false, sink);
  // Taken up, this first line would begin a call of the report day.
  for (const std::string& line :
       {std::string("00:01 EVENT 2 started 12-31-91"), kLogonA, kHostEventLogoff, kLogoff}) {
    scanner.Take(line);
  }
  scanner.Finish();
  EXPECT_EQ(sink.shown, (std::vector<std::string>{kLogonA, kLogoff}));
  EXPECT_EQ(sink.ended, (std::vector<std::string>{"A 09:00 off 09:20 20m 0/0/0"}));
}

TEST(CallScanner, NewUsersCountOnlyWhereAsked) {
  for (bool countsNewUsers : {false, true}) {
    RecordingSink sink;
    CallScanner scanner(kReportDates, countsNewUsers, sink);
    for (const std::string& line :
         {kOtherDayLogon, std::string("      New user added: X"), kSeparator, kLogonA,
          std::string("      New user added: A"), kLogoff}) {
      scanner.Take(line);
    }
    scanner.Finish();
    EXPECT_EQ(scanner.totals().newUsers, countsNewUsers ? 1 : 0);
  }
}

}  // namespace
}  // namespace vesperton
