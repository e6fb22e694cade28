/*
 * Checks CallTally by running lines through ClassifyLine and the tally the way a scan would. It
 * then compares text renderings of each ended call and of the day's totals. In those renderings,
 * the three slashed numbers of a call are its messages, uploads and downloads.
 */
#include "scan/call_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/call_text.h"

namespace vesperton {
namespace {

struct Result {
  std::vector<std::string> ended;
  std::string totals;
};

// Every line reaches the tally, as a scan hands over the lines of the report day; activity
// lines all count.
Result Tally(const std::vector<std::string>& lines) {
  // New users are not counted here; the second test covers them.
  CallTally tally(false);
  Result result;
  for (const std::string& text : lines) {
    const ClassifiedLine line = ClassifyLine(text);
    // A line's activity is counted before its call rule acts, so any marks on a line go to the
    // call that this line ends.
    tally.CountActivity(line.activity);
    if (const CallRecord* ended = tally.Apply(line)) result.ended.push_back(CallText(*ended));
  }
  // A call still open after the last line comes out as unclosed.
  if (const CallRecord* ended = tally.EndOfLog()) result.ended.push_back(CallText(*ended));
  result.totals = TotalsText(tally.totals());
  return result;
}

const std::string kLogonA = "09:00 A [1] - ERIE at 2400 12-31-91";
const std::string kLogonB = "10:00 B [2] - RENO at 9600 12-31-91";
const std::string kLocalLogon = "11:00 SYSOP [1] - HOME on locally 12-31-91";
const std::string kTomCatLogon = "11:30 SYSOP [1] - HOME Local TomCat! logon 12-31-91";

// The minutes in the totals trace as follows: 20 + 30 = 50; a local 20 plus an unclosed remote 10
// = 30; two unclosed remote calls give 10 + 10 = 20; an unclosed remote 10 plus two unclosed local
// 5 + 5 = 20; and 12 + 2 + 4 + 0 = 18, where a logoff line without "Logged: " gives 0.
TEST(CallTally, WhatEachCallCounts) {
  // In the third case, kLogonB ends A as unclosed, and A keeps its own 09:00 logon and the upload.
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::vector<std::string> ended;
    std::string totals;
  } cases[] = {
      {"activity between two calls counts for the next one to end",
       {kLogonA, "09:20 Signed off. Logged: 20 with 1 call", "      UPLOADED X", kLogonB,
        "      message left to ALL", "10:30 Signed off. Logged: 30 with 1 call"},
       {"A 09:00 off 09:20 20m 0/0/0", "B 10:00 off 10:30 30m 1/1/0"},
       "calls 2 local 0 minutes 50 uploads 1"},
      {"a local call takes its activity with it and makes no remote call",
       {kLocalLogon, "      File downloaded: Y", "11:20 Signed off. Logged: 20 with 1 call",
        kLogonB, "-----"},
       {"SYSOP 11:00 off 11:20 20m 0/0/1 local", "B 10:00 unclosed 0/0/0"},
       "calls 1 local 1 minutes 30 uploads 0"},
      {"a logon line ends the open call with its own logon time",
       {kLogonA, "      UPLOADED X", kLogonB},
       {"A 09:00 unclosed 0/1/0", "B 10:00 unclosed 0/0/0"},
       "calls 2 local 0 minutes 20 uploads 1"},
      {"a call without logoff line: 10 minutes for a remote call, 5 for a local one",
       {kLogonA, kTomCatLogon, kLocalLogon},
       {"A 09:00 unclosed 0/0/0", "SYSOP 11:30 unclosed 0/0/0 local",
        "SYSOP 11:00 unclosed 0/0/0 local"},
       "calls 1 local 2 minutes 20 uploads 0"},
      {"minutes are read as a number and rounded half to even",
       {kLogonA, "09:12 Signed off. Logged: 1 2 with 1 call", kLogonA,
        "09:02 Off by carrier. Logged: 2.5 with 0 calls", kLogonA,
        "09:04 Time EXCEEDED. Logged: 3.5 with 1 call", kLogonA,
        "09:05 FORCED OFF by sysop, no minutes"},
       {"A 09:00 off 09:12 12m 0/0/0", "A 09:00 d/c 09:02 2m 0/0/0", "A 09:00 off 09:04 4m 0/0/0",
        "A 09:00 off 09:05 0m 0/0/0"},
       "calls 4 local 0 minutes 18 uploads 0"},
      {"a logoff or separator without an open call does nothing",
       {"09:20 Signed off. Logged: 20 with 1 call", "-----", "09:25 Off by carrier. Logged: 7"},
       {},
       "calls 0 local 0 minutes 0 uploads 0"},
  };
  for (const Case& c : cases) {
    // Names the failing case in each failure message.
    SCOPED_TRACE(c.name);
    const Result result = Tally(c.lines);
    EXPECT_EQ(result.ended, c.ended);
    EXPECT_EQ(result.totals, c.totals);
  }
}

TEST(CallTally, ActivityCountsForTheDay) {
  CallTally tally(true);
  // One line with every mark counts each of them once; the second bulletin line makes two.
  tally.CountActivity(ActivityMark::kMessageLeft | ActivityMark::kUploaded |
                      ActivityMark::kDownloaded | ActivityMark::kBulletinRead |
                      ActivityMark::kNewUserAdded);
  tally.CountActivity(ActivityMark::kBulletinRead);
  const DayTotals& totals = tally.totals();
  EXPECT_EQ(totals.messagesPosted, 1);
  EXPECT_EQ(totals.filesUploaded, 1);
  EXPECT_EQ(totals.filesDownloaded, 1);
  EXPECT_EQ(totals.bulletinsRead, 2);
  EXPECT_EQ(totals.newUsers, 1);
  // Activity alone opens no call, so nothing is left for EndOfLog to end.
  EXPECT_EQ(tally.state(), CallState::Idle);
  EXPECT_EQ(tally.EndOfLog(), nullptr);
}

}  // namespace
}  // namespace vesperton
