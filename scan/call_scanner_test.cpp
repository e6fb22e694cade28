#include "scan/call_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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
const std::string kEvent = "23:50 EVENT 9 POSTCALL";
const std::string kEventLogoff = "09:30 BBS ERROR 4: caller Signed off. Logged: 3 with 1 call";

class RecordingSink : public ScanSink {
 public:
  void LineTakenUp(std::string_view line) override { shown.emplace_back(line); }
  void CallEnded(const CallRecord& call) override { ended.push_back(CallText(call)); }

  std::vector<std::string> shown;
  std::vector<std::string> ended;
};

// The totals that changed, as «calls +1 min +10 up +1»; "" when none did.
std::string ChangeText(const DayTotals& after, const DayTotals& before) {
  std::string text;
  const auto add = [&text](const char* name, std::int64_t change) {
    if (change == 0) return;
    if (!text.empty()) text += ' ';
    text += std::string(name) + (change > 0 ? " +" : " ") + std::to_string(change);
  };
  add("calls", after.calls - before.calls);
  add("local", after.localLogins - before.localLogins);
  add("min", after.minutesUsed - before.minutesUsed);
  add("up", after.filesUploaded - before.filesUploaded);
  return text;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "; ") + text;
  return joined;
}

// The call rules, line by line: what one line does in each call state, when more lines follow
// and when it is the log's last. Idle follows a call of the report day, so activity counts.
TEST(CallScanner, CallStateRules) {
  const std::vector<std::string> idle = {kLogonA, kLogoff};
  const std::vector<std::string> open = {kLogonA};  // a call of the report day open
  constexpr bool kLast = true, kMore = false, kShown = true, kHidden = false;
  struct Case {
    const std::vector<std::string>* before;
    std::string line;
    bool last;
    bool shown;
    std::string totalsChange;
    std::string ended;  // by the line, and at the end of the log when last
  } cases[] = {
      // clang-format off
      {&idle, kUpload,        kMore, kShown,  "up +1",            ""},
      {&idle, kUpload,        kLast, kShown,  "up +1",            ""},
      {&idle, kSeparator,     kMore, kShown,  "",                 ""},
      {&idle, kSeparator,     kLast, kShown,  "",                 ""},
      {&idle, kLogonB,        kMore, kShown,  "calls +1",         ""},
      {&idle, kLogonB,        kLast, kShown,  "calls +1 min +10", "B 10:00 unclosed 0/0/0"},
      {&idle, kOtherDayLogon, kMore, kHidden, "",                 ""},
      {&idle, kOtherDayLogon, kLast, kHidden, "",                 ""},
      {&idle, kLogoff,        kMore, kShown,  "",                 ""},
      {&idle, kLogoff,        kLast, kShown,  "",                 ""},
      {&idle, kDropped,       kMore, kShown,  "",                 ""},
      {&idle, kDropped,       kLast, kShown,  "",                 ""},
      {&idle, kEventLogoff,   kMore, kHidden, "",                 ""},
      {&idle, kEventLogoff,   kLast, kShown,  "",                 ""},

      {&open, kUpload,        kMore, kShown,  "up +1",            ""},
      {&open, kUpload,        kLast, kShown,  "min +10 up +1",    "A 09:00 unclosed 0/1/0"},
      {&open, kSeparator,     kMore, kShown,  "min +10",          "A 09:00 unclosed 0/0/0"},
      {&open, kSeparator,     kLast, kShown,  "min +10",          "A 09:00 unclosed 0/0/0"},
      {&open, kLogonB,        kMore, kShown,  "calls +1 min +10", "A 09:00 unclosed 0/0/0"},
      {&open, kLogonB,        kLast, kShown,  "calls +1 min +20",
                                                  "A 09:00 unclosed 0/0/0; B 10:00 unclosed 0/0/0"},
      {&open, kOtherDayLogon, kMore, kHidden, "",                 ""},
      {&open, kOtherDayLogon, kLast, kHidden, "min +10",          "A 09:00 unclosed 0/0/0"},
      {&open, kLogoff,        kMore, kShown,  "min +20",          "A 09:00 off 09:20 20m 0/0/0"},
      {&open, kLogoff,        kLast, kShown,  "min +20",          "A 09:00 off 09:20 20m 0/0/0"},
      {&open, kDropped,       kMore, kShown,  "min +7",           "A 09:00 d/c 09:25 7m 0/0/0"},
      {&open, kDropped,       kLast, kShown,  "min +7",           "A 09:00 d/c 09:25 7m 0/0/0"},
      {&open, kEventLogoff,   kMore, kHidden, "",                 ""},
      {&open, kEventLogoff,   kLast, kShown,  "min +3",           "A 09:00 off 09:30 3m 0/0/0"},
      // clang-format on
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
    EXPECT_EQ(Joined(sink.ended), c.ended);
    EXPECT_EQ(ChangeText(scanner.totals(), before), c.totalsChange);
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
      {"only line a local logon",
       {kLocalLogon},
       {"SYSOP 11:00 unclosed 0/0/0 local"},
       "calls 0 local 1 minutes 5 uploads 0",
       1},
      {"only line a logon of another day",
       {kOtherDayLogon},
       {},
       "calls 0 local 0 minutes 0 uploads 0",
       0},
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
      {"separator last",
       {kLogonA, kUpload, kSeparator},
       {"A 09:00 unclosed 0/1/0"},
       "calls 1 local 0 minutes 10 uploads 1",
       3},
      {"activity last",
       {kLogonA, kUpload, kUpload},
       {"A 09:00 unclosed 0/2/0"},
       "calls 1 local 0 minutes 10 uploads 2",
       3},
      {"logoff last",
       {kLogonA, kUpload, kLogoff},
       {"A 09:00 off 09:20 20m 0/1/0"},
       "calls 1 local 0 minutes 20 uploads 1",
       3},
      {"dropped carrier last",
       {kLogonA, kDropped},
       {"A 09:00 d/c 09:25 7m 0/0/0"},
       "calls 1 local 0 minutes 7 uploads 0",
       2},
      {"a host event line last is taken up: a logon of no report day",
       {kLogonA, kEvent},
       {"A 09:00 unclosed 0/0/0"},
       "calls 1 local 0 minutes 10 uploads 0",
       1},
      {"only the last host event line is taken up",
       {kLogonA, kEvent, kEventLogoff},
       {"A 09:00 off 09:30 3m 0/0/0"},
       "calls 1 local 0 minutes 3 uploads 0",
       2},
      {"a log of host event lines only",
       {kEvent, kEventLogoff},
       {},
       "calls 0 local 0 minutes 0 uploads 0",
       1},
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
      kUpload,               // the other day's: not counted
      kEventLogoff,          // read in the skip: not taken up, A stays open
      kLogonB,               // classified, not taken up, but its date lets activity count
      kUpload,               // counts, for the open call A
      "12-31-91 00:00 ---",  // the separator ends the skip and A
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
       {std::string("00:01 EVENT 2 started 12-31-91"), kLogonA, kEventLogoff, kLogoff}) {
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

// A date that no line's date piece equals: the course a scan takes for any day whose logon
// lines have not come yet.
const ReportDates kNoDay = {"", ""};

bool IsLogonOfReportDay(const std::string& line) {
  const ClassifiedLine classified = ClassifyLine(line);
  return classified.kind == LineKind::Logon && (classified.logon.date == kReportDates.dash ||
                                                classified.logon.date == kReportDates.slash);
}

// A scanner started for the report day from the course of another at any line before the
// first logon line of the report day ends with what a scanner that read the whole log has:
// the same lines taken up after that point, the same calls and the same totals.
TEST(CallScanner, AScanForAnotherDayGoesOnFromTheCourseOfOne) {
  const std::vector<std::vector<std::string>> logs = {
      // From inside a skip: the logon of the report day read in it only lets activity count.
      {kUpload, kOtherDayLogon, kUpload, kEvent, kLogonB, kUpload, kSeparator, kUpload, kLogonA,
       kOtherDayLogon, kLogoff, kSeparator, kLogonB, kLogoff},
      // With a host event line held, the last one taken up at the end.
      {kUpload, kOtherDayLogon, kSeparator, kEvent, kEventLogoff},
      {kOtherDayLogon, kSeparator, kEvent, kLogonA, kUpload, kEvent},
      {kOtherDayLogon, kUpload, kLogonA},
  };
  for (const std::vector<std::string>& log : logs) {
    RecordingSink wholeSink;
    CallScanner whole(kReportDates, false, wholeSink);
    std::vector<std::size_t> shownBefore;  // by the whole scan, before each line
    for (const std::string& line : log) {
      shownBefore.push_back(wholeSink.shown.size());
      whole.Take(line);
    }
    shownBefore.push_back(wholeSink.shown.size());
    whole.Finish();
    for (std::size_t split = 0; split <= log.size(); ++split) {
      if (split > 0 && IsLogonOfReportDay(log[split - 1])) break;
      SCOPED_TRACE(testing::Message() << Joined(log) << " from line " << split + 1);
      RecordingSink courseSink;
      CallScanner course(kNoDay, false, courseSink);
      for (std::size_t i = 0; i < split; ++i) course.Take(log[i]);
      RecordingSink sink;
      CallScanner scanner(course, kReportDates, sink);
      for (std::size_t i = split; i < log.size(); ++i) scanner.Take(log[i]);
      scanner.Finish();
      EXPECT_EQ(sink.shown, std::vector<std::string>(wholeSink.shown.begin() + shownBefore[split],
                                                     wholeSink.shown.end()));
      EXPECT_EQ(sink.ended, wholeSink.ended);
      EXPECT_EQ(TotalsText(scanner.totals()), TotalsText(whole.totals()));
    }
  }
}

// The scan of the report day against the course of a day no logon line names, after the same
// lines.
TEST(CallScanner, SameCourseAsTheScanOfNoDay) {
  struct Case {
    std::vector<std::string> lines;
    bool same;
  } cases[] = {
      {{}, true},
      {{kLogonA}, false},                          // a call open, and the other course skips it
      {{kLogonA, kLogoff, kSeparator}, false},     // activity after A still counts for the day
      {{kLogonA, kLogoff, kOtherDayLogon}, true},  // both skip another day's call
      {{kLogonA, kOtherDayLogon}, false},          // A stays open through the skip
      {{kLogonA, kOtherDayLogon, kSeparator}, true},
      {{kOtherDayLogon, kSeparator, kEvent}, false},  // held: the end of the log takes it up
      {{kOtherDayLogon, kSeparator, kEvent, kUpload}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.lines));
    RecordingSink sink;
    CallScanner day(kReportDates, false, sink);
    CallScanner noDay(kNoDay, false, sink);
    for (const std::string& line : c.lines) {
      day.Take(line);
      noDay.Take(line);
    }
    EXPECT_EQ(day.SameCourseAs(noDay), c.same);
    EXPECT_EQ(noDay.SameCourseAs(day), c.same);
  }
  // Courses at different steps of the loop: one in a skip, one not.
  RecordingSink sink;
  CallScanner skipping(kNoDay, false, sink);
  skipping.Take(kOtherDayLogon);
  const CallScanner fresh(kNoDay, false, sink);
  EXPECT_FALSE(skipping.SameCourseAs(fresh));
}

// The scan's rules as plainly as they read: every line classified in full, the host event test
// made on every line taken. The judge of the scanner, which spares most lines most of that work.
class PlainScan {
 public:
  PlainScan(const ReportDates& dates, bool countsNewUsers, ScanSink& sink)
      : dates_(dates), sink_(sink), tally_(countsNewUsers) {}

  void Take(const std::string& line) {
    if (skipping_) {
      const ClassifiedLine classified = Classified(line);
      if (classified.kind != LineKind::Separator) return;
      skipping_ = false;
      ActOn(line, classified);
      return;
    }
    holding_ = IsHostEventLine(line);
    if (holding_) {
      held_ = line;
      return;
    }
    TakeUp(line);
  }

  void Finish() {
    if (holding_) TakeUp(held_);
    if (const CallRecord* ended = tally_.EndOfLog()) sink_.CallEnded(*ended);
  }

  const DayTotals& totals() const { return tally_.totals(); }

 private:
  ClassifiedLine Classified(const std::string& line) {
    const ClassifiedLine classified = ClassifyLine(line);
    if (classified.kind == LineKind::Logon) {
      lastLogonIsReportDate_ =
          classified.logon.date == dates_.dash || classified.logon.date == dates_.slash;
    }
    if (classified.activity != 0 && lastLogonIsReportDate_) {
      tally_.CountActivity(classified.activity);
    }
    return classified;
  }

  void TakeUp(const std::string& line) {
    const ClassifiedLine classified = Classified(line);
    if (classified.kind == LineKind::Logon && !lastLogonIsReportDate_) {
      skipping_ = true;
      return;
    }
    ActOn(line, classified);
  }

  void ActOn(const std::string& line, const ClassifiedLine& classified) {
    sink_.LineTakenUp(line);
    if (const CallRecord* ended = tally_.Apply(classified)) sink_.CallEnded(*ended);
  }

  const ReportDates& dates_;
  ScanSink& sink_;
  CallTally tally_;
  bool lastLogonIsReportDate_ = false;
  bool skipping_ = false;
  bool holding_ = false;
  std::string held_;
};

std::string EveryTotalText(const DayTotals& totals) {
  return std::to_string(totals.calls) + " " + std::to_string(totals.localLogins) + " " +
         std::to_string(totals.minutesUsed) + " " + std::to_string(totals.messagesPosted) + " " +
         std::to_string(totals.filesUploaded) + " " + std::to_string(totals.filesDownloaded) + " " +
         std::to_string(totals.bulletinsRead) + " " + std::to_string(totals.newUsers);
}

// Lines for made-up logs: calls of the report day and of other days, host event lines, activity
// before, in and after calls, logoff phrases inside logon lines and dates on logoff lines.
const std::vector<std::string> kMadeUpLines = {
    kLogonA,
    kLogonB,
    kLocalLogon,
    kOtherDayLogon,
    kUpload,
    kLogoff,
    kDropped,
    kSeparator,
    kEvent,
    kEventLogoff,
    "07:00 Y [2] - OSLO at 2400 12/30/91",
    "07:05 Z [2] - KIEV Local TomCat! logon 12-31-91",
    "07:10 NO ACTIVITY at logon 12-31-91",
    "07:15 Signed off 12-31-91",
    "07:20 EVENT 5 12-31-91",
    "07:25 W [1] - LIMA at 1200 12-31-9",
    "      message left for SYSOP",
    "      downloaded X.ZIP and UPLOADED Y.ZIP",
    "      Bulletin 3 read",
    "      New user added: Q",
    "      DENIED ACCESS message left",
    "12-31-91 *** Activity of the day ***",
    "--- EVENT",
    "ab",
    "",
    "x:",
};

TEST(CallScanner, AgreesWithThePlainRulesOnMadeUpLogs) {
  const std::vector<std::string>& lines = kMadeUpLines;
  std::mt19937 random(1991);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> log;
    for (std::size_t count = random() % 40; log.size() < count;) {
      log.push_back(lines[random() % lines.size()]);
    }
    const bool countsNewUsers = round % 2 == 0;
    RecordingSink fastSink;
    RecordingSink plainSink;
    CallScanner fast(kReportDates, countsNewUsers, fastSink);
    PlainScan plain(kReportDates, countsNewUsers, plainSink);
    for (const std::string& line : log) {
      fast.Take(line);
      plain.Take(line);
    }
    fast.Finish();
    plain.Finish();
    SCOPED_TRACE(testing::PrintToString(log));
    ASSERT_EQ(fastSink.shown, plainSink.shown);
    ASSERT_EQ(fastSink.ended, plainSink.ended);
    ASSERT_EQ(EveryTotalText(fast.totals()), EveryTotalText(plain.totals()));
  }
}

// A copy finished at any point is the scan of the lines so far, and the scan it was copied from
// goes on as if no copy had been made: how a log that is still growing is reported after each
// line without being read again.
TEST(CallScanner, ACopyFinishesWhereItWasMadeAndTheScanGoesOn) {
  std::mt19937 random(2026);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> log;
    for (std::size_t count = random() % 30; log.size() < count;) {
      log.push_back(kMadeUpLines[random() % kMadeUpLines.size()]);
    }
    SCOPED_TRACE(testing::PrintToString(log));
    RecordingSink goingOnSink;
    CallScanner goingOn(kReportDates, true, goingOnSink);
    for (std::size_t taken = 0; taken <= log.size(); ++taken) {
      RecordingSink copySink;
      CallScanner copy(goingOn, copySink);
      copy.Finish();
      RecordingSink onceSink;
      CallScanner once(kReportDates, true, onceSink);
      for (std::size_t i = 0; i < taken; ++i) once.Take(log[i]);
      const std::size_t endedBefore = onceSink.ended.size();
      once.Finish();
      // The copy reports to its own sink only what the end of the log does.
      ASSERT_EQ(Joined(copySink.ended),
                Joined({onceSink.ended.begin() + static_cast<std::ptrdiff_t>(endedBefore),
                        onceSink.ended.end()}));
      ASSERT_EQ(EveryTotalText(copy.totals()), EveryTotalText(once.totals()));
      ASSERT_EQ(Joined(goingOnSink.ended),
                Joined({onceSink.ended.begin(),
                        onceSink.ended.begin() + static_cast<std::ptrdiff_t>(endedBefore)}));
      if (taken < log.size()) goingOn.Take(log[taken]);
    }
  }
}

}  // namespace
}  // namespace vesperton
