#include "programs/main_flow.h"

#include <gtest/gtest.h>

#include "programs/variant.h"
#include "samples/sample_log.h"
#include "testing/readable_bytes.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

const CalendarDate kNewYearsDay1992 = {1992, 1, 1};  // reports 12-31-91

// A day with every road a call can take. Line numbers are referred to below.
const std::vector<std::string> kDayLog = {
    "12-31-91 00:00 ------------------------------",                  // 1 separator
    "00:01 EVENT 2 started",                                          // 2 host event, skipped
    "08:55 BOB JONES [3] - OLD TOWN, VA at 9600 12-30-91",            // 3 another day: skip to 6
    "      message left to ALL",                                      // 4 not counted
    "09:20 Signed off. Logged: 25 with 1 call",                       // 5
    "------------------------------",                                 // 6
    "09:12 SYSOP [1] - HOME on locally 12/31/91",                     // 7 local call
    "      Bulletin 3 read",                                          // 8
    "09:40 Signed off. Logged: 28 with 1 call",                       // 9 28 minutes, no row
    "------------------------------",                                 // 10
    "      File downloaded: GAMES.ZIP",                               // 11 counts for the next call
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",  // 12
    "      message left to ALL",                                      // 13
    "      New user added: JOHN SMITH",                               // 13a same-day report only
    "      UPLOADED TEST.ZIP",                                        // 14
    "14:37 Signed off. Logged: 32 with 1 call",                       // 15 row, 32 minutes
    "------------------------------",                                 // 16
    "10:02 MARY O'HARA [44] - LAKEVIEW at 14.4 12-31-91",             // 17
    "      downloaded NEWS.TXT",                                      // 18
    "10:30 Off by carrier. Logged: 7 with 0 calls",                   // 19 dropped, 7 minutes
    "------------------------------",                                 // 20
    "23:50 EVENT 9 POSTCALL",                                         // 21 host event, skipped
    "11:15 1ST MATE [5] - PORT at 2400 12-31-91",                     // 22
    "      message left to SYSOP",                                    // 23
    "------------------------------",                                 // 24 no logoff: 10 minutes
    "16:00 ZED [9] - NOWHERE at 2400 12-31-91",                       // 25
    "      UPLOADED A.ZIP",                                           // 26 last line ends the call
};

const std::string kJohnRow = "@0D@\xBA @0A@JOHN SMITH" + Blanks(12) + "@0B@SPRINGFIELD, IL" +
                             Blanks(7) + "@0F@2400 @0B@  1@0A@  1@0E@  1@0F@ 14:05 14:37@0D@" +
                             Blanks(6) + "\xBA\r\n";
const std::string kMaryRow = "@0D@\xBA @0A@MARY O HARA" + Blanks(11) + "@0B@LAKEVIEW" + Blanks(14) +
                             "@0F@14.4 @0B@  0@0A@  0@0E@  1@0F@ 10:02 10:30@0C@(d/c) @0D@\xBA\r\n";
const std::string kMateRow = "@0D@\xBA @0A@ST MATE" + Blanks(15) + "@0B@PORT" + Blanks(18) +
                             "@0F@2400 @0B@  1@0A@  0@0E@  0@0F@ 11:15 @0C@(d/c)" + Blanks(6) +
                             "@0D@\xBA\r\n";
const std::string kZedRow = "@0D@\xBA @0A@ZED" + Blanks(19) + "@0B@NOWHERE" + Blanks(15) +
                            "@0F@2400 @0B@  0@0A@  1@0E@  0@0F@ 16:00 @0C@(d/c)" + Blanks(6) +
                            "@0D@\xBA\r\n";

const std::string kRule = "@0D@\xC7" + std::string(77, '\xC4') + "\xB6\r\n";

std::string Heading() {
  return "@0D@\xC9" + std::string(77, '\xCD') + "\xBB\r\n" + "@0D@\xBA@0F@" + Blanks(28) +
         "WHO CALLED VESPERTON?" + Blanks(28) + "@0D@\xBA\r\n" + kRule +
         "@0D@\xBA@0C@          (d/c)@0A@ = dropped carrier without logging off properly" +
         Blanks(15) + "@0D@\xBA\r\n" + kRule + "@0D@\xBA@0A@ Name" + Blanks(18) + "From" +
         Blanks(18) + "Baud Msg UL DL    On   Off      @0D@\xBA\r\n" + kRule;
}

// 4 remote calls, 1 local; 28 + 32 + 7 + 10 + 10 = 87 minutes, 6.04% of 1440.
std::string DaySummary() {
  return kRule + "@0D@\xBA @0E@  4 Calls,  1 local log-ins,   87 minutes used,   6.0% utilization" +
         Blanks(10) + "@0D@\xBA\r\n" + kRule +
         "@0D@\xBA @0E@  2 messages posted,   1 bulletins read,   2 uploads,   2 downloads" +
         Blanks(9) + "@0D@\xBA\r\n" + kRule + "@0D@\xBA@0F@" +
         std::string(kSortedPreviousDay.bulletin.creditLine) + "@0D@\xBA\r\n" + "@0D@\xC8" +
         std::string(77, '\xCD') + "\xBC\r\n" + "@0E@\r\n@PAUSE@\r\n";
}

TEST(MainFlow, SortedBulletinOfADay) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board.Run(kSortedPreviousDay, "bull5", kNewYearsDay1992);
  std::string expected = Heading() + kMaryRow + kMateRow + kJohnRow + kZedRow + DaySummary();
  EXPECT_EQ(ReadableBytes(board.ReadFile("BULL5.BBS")), ReadableBytes(expected));
}

TEST(MainFlow, UnsortedBulletinKeepsTheOrderInWhichCallsEnded) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board.Run(kUnsortedPreviousDay, "bull6", kNewYearsDay1992);
  std::string expected = Heading() + kJohnRow + kMaryRow + kMateRow + kZedRow + DaySummary();
  EXPECT_EQ(ReadableBytes(board.ReadFile("BULL6.BBS")), ReadableBytes(expected));
}

TEST(MainFlow, SameDayBulletinOfADay) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board.Run(kSameDay, " today ", CalendarDate{1991, 12, 31});
  const std::string mateRow = "@0D@\xBA @0A@ ST MATE" + Blanks(14) + "@0B@PORT" + Blanks(18) +
                              "@0F@2400 @0B@  1@0A@  0@0E@  0@0F@ 11:15 @0C@(d/c)" + Blanks(6) +
                              "@0D@\xBA\r\n";
  std::string heading = Heading();
  heading.replace(heading.find("WHO CALLED VESPERTON?"), 21, "WHO HAS CALLED TODAY?");
  std::string expected =
      heading + kJohnRow + kMaryRow + mateRow + kZedRow + kRule +
      "@0D@\xBA @0E@  4 Calls,  1 local log-ins,   87 minutes used.   1 new users." + Blanks(14) +
      "@0D@\xBA\r\n" + kRule +
      "@0D@\xBA @0E@  2 messages posted,   1 bulletins read,   2 uploads,   2 downloads" +
      Blanks(9) + "@0D@\xBA\r\n" + kRule + "@0D@\xBA@0F@" +
      std::string(kSameDay.bulletin.creditLine) + "@0D@\xBA\r\n" + "@0D@\xC8" +
      std::string(77, '\xCD') + "\xBC\r\n" + "@0E@\r\n@PAUSE@\r\n";
  EXPECT_EQ(ReadableBytes(board.ReadFile("TODAY.BBS")), ReadableBytes(expected));
}

TEST(MainFlow, SameDayWithOnlyLocalCallsSaysNoCallsSoFar) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf({
                                      "09:12 SYSOP [1] - HOME on locally 03-01-92",
                                      "09:40 Signed off. Logged: 28 with 1 call",
                                      "10:00 SYSOP [1] - HOME Local TomCat! logon 03/01/92",
                                      "------------------------------",
                                  }));
  board.Run(kSameDay, "daily", CalendarDate{1992, 3, 1});
  std::string bulletin = board.ReadFile("DAILY.BBS");
  std::string noCalls =
      "@0D@\xBA@0C@" + Blanks(28) + "No Calls So Far Today" + Blanks(28) + "@0D@\xBA\r\n";
  ASSERT_EQ(bulletin.size(), 623u + 727u);
  EXPECT_EQ(ReadableBytes(bulletin.substr(623, 93)), ReadableBytes(noCalls));
  // The last line ends the TomCat call without a logoff line: 5 minutes for a local call.
  EXPECT_NE(bulletin.find("  0 Calls,  2 local log-ins,   33 minutes used.   0 new users."),
            std::string::npos);
}

// Which day each program reports, as its status line says and its bulletin shows.
TEST(MainFlow, ReportDayOfEachProgram) {
  struct Case {
    const Variant* variant;
    CalendarDate today;
    std::string status;
  } cases[] = {
      {&kSortedPreviousDay, {1992, 3, 1}, "Parsing LOG for 02-29-92"},
      {&kUnsortedPreviousDay, {1992, 3, 1}, "Parsing LOG for 02-29-92"},
      {&kSameDay, {1992, 3, 1}, "Parsing LOG for 03-01-92"},
      {&kSameDay, {2000, 1, 1}, "Parsing LOG for 01-01-00"},
      {&kSortedPreviousDay, {2000, 1, 1}, "Parsing LOG for 12-31-99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    MemoryBoard board;
    board.WriteFile("ACTIVITY.LOG", "");
    board.Run(*c.variant, "b", c.today);
    bool shown = false;
    for (const auto& [kind, text] : board.display.notes) shown |= text == c.status;
    EXPECT_TRUE(shown);
  }
}

// A plain transcript shows each row as it is echoed, without the frame's right side that
// closes the echo on the screen.
TEST(MainFlow, TranscriptRowsEndWithoutTheFrameSide) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board.Run(kSortedPreviousDay, "bull5", kNewYearsDay1992);
  std::vector<std::string> rows;
  for (const auto& [kind, text] : board.display.notes) {
    if (kind == NoteKind::Row) rows.push_back(text);
  }
  const std::vector<std::string> expected = {
      "JOHN SMITH" + Blanks(12) + "SPRINGFIELD, IL" + Blanks(7) + "2400   1  1  1 14:05 14:37",
      "MARY O HARA" + Blanks(11) + "LAKEVIEW" + Blanks(14) + "14.4   0  0  1 10:02 10:30(d/c)",
      "ST MATE" + Blanks(15) + "PORT" + Blanks(18) + "2400   1  0  0 11:15 (d/c)",
      "ZED" + Blanks(19) + "NOWHERE" + Blanks(15) + "2400   0  1  0 16:00 (d/c)",
  };
  EXPECT_EQ(rows, expected);
  // On the screen the echo still closes the frame in column 79.
  ASSERT_EQ(board.display.atRowEcho.size(), 4u);
  EXPECT_EQ(board.display.atRowEcho[0].At(22, 79).character, 0xBA);
}

// A speaker that counts the tones it is asked for.
class CountingSpeaker : public Speaker {
 public:
  void StartTone(int, double) override { ++tones; }
  int tones = 0;
};

// --date names the day to report: the bulletin is the one a run on the day after (the
// previous-day programs) or on that day (the same-day program) writes, whatever the clock says.
TEST(MainFlow, ReportDateTakesThePlaceOfTheClocksDay) {
  SampleLogOptions options;
  options.dates = {"12-30-91", "12-31-91", "01-01-92"};
  options.callsPerDay = 30;
  const std::string log = MakeSampleLog(options);
  const struct {
    const Variant* variant;
    CalendarDate clockDay;  // when the program reports 12-31-91 by itself
  } cases[] = {
      {&kSortedPreviousDay, {1992, 1, 1}},
      {&kUnsortedPreviousDay, {1992, 1, 1}},
      {&kSameDay, {1991, 12, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant->moduleName);
    MemoryBoard byClock;
    byClock.WriteFile("ACTIVITY.LOG", log);
    byClock.Run(*c.variant, "bull5", c.clockDay);

    MemoryBoard byDate;
    byDate.WriteFile("ACTIVITY.LOG", log);
    byDate.clock.SetToday({2026, 12, 12});
    byDate.clock.SetTimeOfDay(12 * 3600.0);
    RunEnvironment environment{byDate.clock,
                               byDate.speaker,
                               byDate.display,
                               byDate.files,
                               byDate.path().string(),
                               "bull5",
                               CalendarDate{1991, 12, 31}};
    RunMainFlow(*c.variant, environment);

    const std::string bulletin = byDate.ReadFile("BULL5.BBS");
    EXPECT_GT(bulletin.size(), 623u + 727u + 10 * 115u) << "the day should have many rows";
    EXPECT_EQ(ReadableBytes(bulletin), ReadableBytes(byClock.ReadFile("BULL5.BBS")));
    EXPECT_EQ(byDate.display.notes, byClock.display.notes);
  }
}

// A display that keeps only the notes, as a plain transcript does.
class NotesOnly : public MemoryDisplay {
 public:
  bool ShowsCells() const override { return false; }
};

// Nobody watches a plain transcript: a run makes none of the screen's pauses and sounds no
// tone, and otherwise does and reports exactly what it does on a screen.
TEST(MainFlow, WithoutAWatcherThereAreNoPausesAndNoTones) {
  for (const Variant* variant : {&kSortedPreviousDay, &kUnsortedPreviousDay, &kSameDay}) {
    for (bool logThere : {true, false}) {
      SCOPED_TRACE(std::string(variant->moduleName) + (logThere ? " with a log" : " no log"));
      MemoryBoard watched;
      if (logThere) watched.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
      CountingSpeaker watchedSpeaker;
      RunEnvironment onScreen{
          watched.clock,           watchedSpeaker, watched.display,           watched.files,
          watched.path().string(), "bull5",        CalendarDate{1991, 12, 31}};
      RunMainFlow(*variant, onScreen);
      ASSERT_GT(watched.clock.totalSlept(), 0.0);
      // SUNCOURS sounds its signal only for a missing log.
      if (variant != &kSameDay || !logThere) {
        ASSERT_GT(watchedSpeaker.tones, 0);
      }

      MemoryBoard unwatched;
      if (logThere) unwatched.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
      CountingSpeaker speaker;
      NotesOnly display;
      RunEnvironment transcript{unwatched.clock,
                                speaker,
                                display,
                                unwatched.files,
                                unwatched.path().string(),
                                "bull5",
                                CalendarDate{1991, 12, 31}};
      RunMainFlow(*variant, transcript);
      EXPECT_EQ(unwatched.clock.totalSlept(), 0.0);
      EXPECT_EQ(speaker.tones, 0);
      EXPECT_EQ(display.notes, watched.display.notes);
      EXPECT_EQ(unwatched.Entries(), watched.Entries());
      if (logThere) {
        EXPECT_EQ(unwatched.ReadFile("BULL5.BBS"), watched.ReadFile("BULL5.BBS"));
      }
    }
  }
}

TEST(MainFlow, UnsortedEqualsSortedWhenCallsEndInLogonOrder) {
  SampleLogOptions options;
  options.dates = {"02-27-92", "02-28-92", "02-29-92", "03-01-92"};
  options.callsPerDay = 40;
  options.nodeCount = 1;  // one line: every call ends before the next begins
  const std::string log = MakeSampleLog(options);

  MemoryBoard sorted;
  sorted.WriteFile("ACTIVITY.LOG", log);
  sorted.Run(kSortedPreviousDay, "bull/720", CalendarDate{1992, 3, 1});
  MemoryBoard unsorted;
  unsorted.WriteFile("ACTIVITY.LOG", log);
  unsorted.Run(kUnsortedPreviousDay, "bull/720", CalendarDate{1992, 3, 1});

  std::string bulletin = sorted.ReadFile("BULL.BBS");
  EXPECT_GT(bulletin.size(), 623u + 634u + 20 * 117u) << "the day should have many rows";
  EXPECT_EQ(ReadableBytes(unsorted.ReadFile("BULL.BBS")), ReadableBytes(bulletin));
}

// The bulletin after the rows: figures lines 2 and 4 as given (their inner text after "@0E@"),
// then the credit line of the variant, the bottom of the frame and the pause code.
std::string ClosingLines(const Variant& variant, const std::string& figures,
                         const std::string& activity) {
  return kRule + "@0D@\xBA @0E@" + figures + "@0D@\xBA\r\n" + kRule + "@0D@\xBA @0E@" + activity +
         "@0D@\xBA\r\n" + kRule + "@0D@\xBA@0F@" + std::string(variant.bulletin.creditLine) +
         "@0D@\xBA\r\n" + "@0D@\xC8" + std::string(77, '\xCD') + "\xBC\r\n" + "@0E@\r\n@PAUSE@\r\n";
}

// How each program ends a log whose last lines leave a call open: every call of the report day
// gets its row, and what the lines of another day's call say is not taken for it.
TEST(MainFlow, CallsOpenAtTheEndOfTheLogEachGetTheirRow) {
  const std::string annLogon = "09:00 ANN ARBOR [1] - ERIE, PA at 2400 12-31-91";
  const std::string annStart =
      "@0D@\xBA @0A@ANN ARBOR" + Blanks(13) + "@0B@ERIE, PA" + Blanks(14) + "@0F@2400 @0B@";
  const std::string unclosed = "@0C@(d/c)" + Blanks(6) + "@0D@\xBA\r\n";
  // A, an upload, then B's logon last: A ends without a logoff line, B begins and ends so too.
  const std::vector<std::string> logonLast = {
      "12-31-91 00:00 ------------------------------",
      annLogon,
      "      UPLOADED F.ZIP",
      "10:00 BO DIDDLY [2] - RENO, NV at 9600 12/31/91",
  };
  const std::string annUploadRow = annStart + "  0@0A@  1@0E@  0@0F@ 09:00 " + unclosed;
  const std::string boRow = "@0D@\xBA @0A@BO DIDDLY" + Blanks(13) + "@0B@RENO, NV" + Blanks(14) +
                            "@0F@9600 @0B@  0@0A@  0@0E@  0@0F@ 10:00 " + unclosed;
  // A and a message, then another day's call whose skip runs into the end: A ends without a
  // logoff line, and neither the upload nor the logoff of that call is A's.
  const std::vector<std::string> skipIntoTheEnd = {
      annLogon,
      "      message left to ALL",
      "11:00 XAVIER [3] - ROME, GA at 2400 01-02-92",
      "      UPLOADED X.ZIP",
      "11:30 Signed off. Logged: 30 with 1 call",
  };
  const std::string annMessageRow = annStart + "  1@0A@  0@0E@  0@0F@ 09:00 " + unclosed;

  // 2 calls of 10 minutes: 20 of 1440 is 1.39%; 1 call: 10 of 1440 is 0.69%.
  const std::string twoCalls =
      "  2 Calls,  0 local log-ins,   20 minutes used,   1.4% utilization" + Blanks(10);
  const std::string oneCall =
      "  1 Calls,  0 local log-ins,   10 minutes used,   0.7% utilization" + Blanks(10);
  const std::string twoCallsToday =
      "  2 Calls,  0 local log-ins,   20 minutes used.   0 new users." + Blanks(14);
  const std::string oneCallToday =
      "  1 Calls,  0 local log-ins,   10 minutes used.   0 new users." + Blanks(14);
  const std::string oneUpload =
      "  0 messages posted,   0 bulletins read,   1 uploads,   0 downloads" + Blanks(9);
  const std::string oneMessage =
      "  1 messages posted,   0 bulletins read,   0 uploads,   0 downloads" + Blanks(9);

  std::string todayHeading = Heading();
  todayHeading.replace(todayHeading.find("WHO CALLED VESPERTON?"), 21, "WHO HAS CALLED TODAY?");
  struct Case {
    const Variant* variant;
    const std::vector<std::string>* log;
    std::string expected;
  } cases[] = {
      {&kSortedPreviousDay, &logonLast,
       Heading() + annUploadRow + boRow + ClosingLines(kSortedPreviousDay, twoCalls, oneUpload)},
      {&kUnsortedPreviousDay, &logonLast,
       Heading() + annUploadRow + boRow + ClosingLines(kUnsortedPreviousDay, twoCalls, oneUpload)},
      {&kSameDay, &logonLast,
       todayHeading + annUploadRow + boRow + ClosingLines(kSameDay, twoCallsToday, oneUpload)},
      {&kSortedPreviousDay, &skipIntoTheEnd,
       Heading() + annMessageRow + ClosingLines(kSortedPreviousDay, oneCall, oneMessage)},
      {&kUnsortedPreviousDay, &skipIntoTheEnd,
       Heading() + annMessageRow + ClosingLines(kUnsortedPreviousDay, oneCall, oneMessage)},
      {&kSameDay, &skipIntoTheEnd,
       todayHeading + annMessageRow + ClosingLines(kSameDay, oneCallToday, oneMessage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant->moduleName) +
                 (c.log == &logonLast ? ", logon last" : ", skip"));
    MemoryBoard board;
    board.WriteFile("ACTIVITY.LOG", LogOf(*c.log));
    const CalendarDate today =
        c.variant->reportDay == ReportDay::Today ? CalendarDate{1991, 12, 31} : kNewYearsDay1992;
    board.Run(*c.variant, "bull", today);
    EXPECT_EQ(ReadableBytes(board.ReadFile("BULL.BBS")), ReadableBytes(c.expected));
  }
}

}  // namespace
}  // namespace vesperton
