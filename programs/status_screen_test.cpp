// The status screen of whole runs, cell by cell, as the board's console would show it.
#include "programs/status_screen.h"

#include <gtest/gtest.h>

#include "programs/variant.h"
#include "testing/readable_bytes.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// The high four bits are the background, the low four the foreground: 0x47 is white 7 on red 4,
// DrawFrame's colours, and 0x4F bright white 15 on red.
constexpr std::uint8_t kBackground = 0x3F;  // bright white on cyan
constexpr std::uint8_t kFrame = 0x47;       // white on red
constexpr std::uint8_t kBrightOnRed = 0x4F;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A framed row of the status screen: blank, side, the 76 inner columns, side, blank.
std::string FramedRow(const std::string& inner) {
  // 1 + 1 + 76 + 1 + 1 = 80 columns; the inner text is padded to 76 and must be at most 76
  // characters.
  return " \xBA" + inner + Blanks(76 - inner.size()) + "\xBA ";
}

std::string Row(const Screen& screen, int row) { return ReadableBytes(screen.RowText(row)); }

// Two calls dated 12-31-91: the first 18 minutes long with one message left, the second ended by
// carrier; the summary test counts these.
const std::vector<std::string> kShortDay = {
    "------------------------------",
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
    "      message left to ALL",
    "14:23 Signed off. Logged: 18 with 1 call",
    "------------------------------",
    "15:00 AL [3] - ERIE at 9600 12-31-91",
    "15:20 Off by carrier. Logged: 0 with 0 calls",
};

TEST(StatusScreen, AfterStartShowsFrameTitleAndStatus) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kShortDay));
  // The run's date is the day after the log's entries.
  board.Run(kSortedPreviousDay, "bull5", CalendarDate{1992, 1, 1});
  // Presented at the start signal, then at the two-second pause after the copyright line.
  ASSERT_GE(board.display.presented.size(), 2u);
  const Screen& screen = board.display.presented[1];

  EXPECT_EQ(Row(screen, 1), ReadableBytes(Blanks(80)));
  // Top edge: 39 fill characters cover columns 3 to 41, the join at 42 meets the title box's down
  // rule, 36 more cover 43 to 78 and the corner is at 79.
  EXPECT_EQ(Row(screen, 2), ReadableBytes(" \xC9" + std::string(39, '\xCD') + "\xD1" +
                                          std::string(36, '\xCD') + "\xBB "));
  // The title's 39 characters fill columns 3 to 41, the rule sits at 42, and after " Status: " the
  // message starts at column 52.
  EXPECT_EQ(Row(screen, 3),
            ReadableBytes(FramedRow(" Vesperton 4.0 - Wildcat! Log Scanner  \xB3 Status: "
                                    "Checking for ACTIVITY.LOG")));
  EXPECT_EQ(Row(screen, 4), ReadableBytes(" \xCC" + std::string(39, '\xCD') + "\xCF" +
                                          std::string(36, '\xCD') + "\xB9 "));
  // No log line has been shown by this frame, so every window row is blank.
  for (int row = 5; row <= 20; ++row) EXPECT_EQ(Row(screen, row), ReadableBytes(FramedRow("")));
  EXPECT_EQ(Row(screen, 21), ReadableBytes(" \xCC" + std::string(76, '\xCD') + "\xB9 "));
  EXPECT_EQ(Row(screen, 22),
            ReadableBytes(FramedRow(Blanks(18) + "Copyright (C) 2026, The Vesperton Team")));
  EXPECT_EQ(Row(screen, 23), ReadableBytes(" \xC8" + std::string(76, '\xCD') + "\xBC "));
  EXPECT_EQ(Row(screen, 25), ReadableBytes(Blanks(80)));

  // Cells outside the frame keep the run's background; row 12, column 40 lies inside the window
  // and has the frame's colours.
  EXPECT_EQ(screen.At(1, 1).attribute, kBackground);
  EXPECT_EQ(screen.At(12, 80).attribute, kBackground);
  EXPECT_EQ(screen.At(2, 2).attribute, kFrame);
  EXPECT_EQ(screen.At(2, 42).attribute, kFrame);
  EXPECT_EQ(screen.At(12, 40).attribute, kFrame);
  EXPECT_EQ(screen.At(3, 4).attribute, 0x4E);  // title in yellow
  EXPECT_EQ(screen.At(3, 44).attribute, kFrame);
  EXPECT_EQ(screen.At(3, 52).attribute, kBrightOnRed);
  EXPECT_EQ(screen.At(22, 21).attribute, kBrightOnRed);
}

TEST(StatusScreen, LogWindowAndRowEchoWhileScanning) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kShortDay));
  board.Run(kSortedPreviousDay, "bull5", CalendarDate{1992, 1, 1});
  // Each of kShortDay's two calls gives one row echo.
  ASSERT_EQ(board.display.atRowEcho.size(), 2u);

  const Screen& first = board.display.atRowEcho[0];
  // Lines enter at the window's bottom: at the first echo the first four log lines stand in rows
  // 17 to 20 and the rows above are still blank.
  for (int row = 5; row <= 16; ++row) EXPECT_EQ(Row(first, row), ReadableBytes(FramedRow("")));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Row(first, 17 + i), ReadableBytes(FramedRow(kShortDay[i]))) << i;
  }
  // The name field is 22 columns (10 + 12 blanks) and the place field 22 (15 + 7) before the
  // speed.
  EXPECT_EQ(Row(first, 22), ReadableBytes(" \xBAJOHN SMITH" + Blanks(12) + "SPRINGFIELD, IL" +
                                          Blanks(7) + "2400   1  0  0 14:05 14:23      \xBA "));
  // The echo is bright white while the window rows keep the frame's white.
  EXPECT_EQ(first.At(22, 3).attribute, kBrightOnRed);
  EXPECT_EQ(first.At(17, 3).attribute, kFrame);

  // The second echo replaces the first on the bottom line.
  EXPECT_EQ(
      Row(board.display.atRowEcho[1], 22),
      ReadableBytes(" \xBA"
                    "AL" +
                    Blanks(20) + "ERIE" + Blanks(18) + "9600   0  0  0 15:00 15:20(d/c) \xBA "));
}

TEST(StatusScreen, LongLinesAreCutToTheWindow) {
  MemoryBoard board;
  // 16 + 100 = 116 characters, of which only the first 75 reach the window.
  const std::string longLine = "   message left " + std::string(100, 'x');
  board.WriteFile("ACTIVITY.LOG", LogOf({longLine, "-----", "09:00 A [1] - B at 2400 12-31-91",
                                         "09:01 Signed off. Logged: 1 with 1"}));
  board.Run(kSortedPreviousDay, "bull5", CalendarDate{1992, 1, 1});
  // The logoff line is the log's last line: it is shown like every other before it ends the
  // call, so the long line stands three rows above the window's bottom row.
  ASSERT_EQ(board.display.atRowEcho.size(), 1u);
  EXPECT_EQ(Row(board.display.atRowEcho[0], 17), ReadableBytes(FramedRow(longLine.substr(0, 75))));
  EXPECT_EQ(Row(board.display.atRowEcho[0], 20),
            ReadableBytes(FramedRow("09:01 Signed off. Logged: 1 with 1")));
}

TEST(StatusScreen, SummaryAndClosingText) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kShortDay));
  board.Run(kSortedPreviousDay, "bull5", CalendarDate{1992, 1, 1});
  // The last frame before the closing pause; the very last one is the cleared exit screen.
  const auto& presented = board.display.presented;
  ASSERT_GE(presented.size(), 2u);
  const Screen& closing = presented[presented.size() - 2];

  EXPECT_EQ(Row(closing, 3),
            ReadableBytes(FramedRow(" Vesperton 4.0 - Wildcat! Log Scanner  \xB3 Status: "
                                    "Th-th-that's all, folks! ")));
  // Labels end at column 40: 32 blanks from column 3 put "Calls:" in columns 35 to 40.
  const std::vector<std::pair<int, std::string>> summary = {
      {5, ""},
      {6, Blanks(32) + "Calls: 2"},
      {7, Blanks(24) + "Local Log-ins: 0"},
      {8, Blanks(25) + "Minutes Used: 18"},
      {9, Blanks(20) + "Minutes Available: 1440"},
      {10, Blanks(26) + "Utilization: 1.2%"},  // exactly 1.25, cut
      {11, ""},
      {12, ""},
      {13, Blanks(22) + "Messages Posted: 1"},
      {14, Blanks(23) + "Bulletins Read: 0"},
      {15, Blanks(23) + "Files Uploaded: 0"},
      {16, Blanks(21) + "Files Downloaded: 0"},
      {17, ""},
      {20, ""},
  };
  for (const auto& [row, inner] : summary) {
    EXPECT_EQ(Row(closing, row), ReadableBytes(FramedRow(inner))) << row;
  }
  // Column 35 starts the label in the frame's colours; column 42 starts the value in bright white.
  EXPECT_EQ(closing.At(6, 35).attribute, kFrame);
  EXPECT_EQ(closing.At(6, 42).attribute, kBrightOnRed);
  EXPECT_EQ(Row(closing, 22),
            ReadableBytes(FramedRow(
                Blanks(7) + "Thank you for using VESPERTON!  (C) 2026, The Vesperton Team")));
  // Column 3 holds a blank in the frame's colours, column 10 the first closing character in bright
  // white.
  EXPECT_EQ(closing.At(22, 3).attribute, kFrame);
  EXPECT_EQ(closing.At(22, 10).attribute, kBrightOnRed);

  const Screen& exit = presented.back();
  EXPECT_EQ(Row(exit, 3), ReadableBytes(Blanks(80)));
  // 0x0F is bright white on black, ClearForExit's colours, with the frame gone.
  EXPECT_EQ(exit.At(3, 3).attribute, 0x0F);
}

TEST(StatusScreen, SameDaySummaryHasNewUsersAndNoUtilization) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", LogOf({"09:00 A [1] - B at 2400 03-01-92", "   New user added",
                                         "   New user added", "   New user added",
                                         "09:01 Signed off. Logged: 1 with 1"}));
  board.Run(kSameDay, "today", CalendarDate{1992, 3, 1});
  const Screen& closing = board.display.presented[board.display.presented.size() - 2];
  // A same-day run has no utilization rows, so 9 and 10 stay blank, and row 17 counts the three
  // "New user added" lines, as the bulletin does.
  EXPECT_EQ(Row(closing, 9), ReadableBytes(FramedRow("")));
  EXPECT_EQ(Row(closing, 10), ReadableBytes(FramedRow("")));
  EXPECT_EQ(Row(closing, 17), ReadableBytes(FramedRow(Blanks(22) + "New Users Added: 3")));
  EXPECT_NE(board.ReadFile("TODAY.BBS").find(" minutes used.   3 new users."), std::string::npos);
}

TEST(StatusScreen, EchoOfEachProgram) {
  struct Case {
    const Variant* variant;
    std::string echo;  // columns 3 to 79 of the bottom line; column 79 is the frame's side
  } cases[] = {
      {&kSortedPreviousDay,
       "ST MATE" + Blanks(15) + "PORT" + Blanks(18) + "2400   0  0  0 11:15 (d/c)      \xBA"},
      {&kUnsortedPreviousDay, "ST MATE" + Blanks(15) + "PORT" + Blanks(18) +
                                  "2400  0  0  0 11:15 (d/c)" + Blanks(7) + "\xBA"},
      {&kSameDay, " ST MATE" + Blanks(14) + "PORT" + Blanks(18) + "2400   0  0  0 11:15 (d/c)" +
                      Blanks(6) + "\xBA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant->moduleName);
    MemoryBoard board;
    board.WriteFile("ACTIVITY.LOG", LogOf({"11:15 1ST MATE [5] - PORT at 2400 12-31-91", "-----"}));
    // A run reporting today is dated the log's own day, the others the day after.
    CalendarDate today = c.variant->reportDay == ReportDay::Today ? CalendarDate{1991, 12, 31}
                                                                  : CalendarDate{1992, 1, 1};
    board.Run(*c.variant, "b", today);
    ASSERT_EQ(board.display.atRowEcho.size(), 1u);
    // 77 characters are columns 3 through 79, the frame's side included.
    ASSERT_EQ(c.echo.size(), 77u);
    // All three echo the log's "1ST MATE" as "ST MATE"; they differ in the name field's width and
    // the spacing after the speed.
    EXPECT_EQ(ReadableBytes(board.display.atRowEcho[0].RowText(22, 3, 79)), ReadableBytes(c.echo));
  }
}

// No ACTIVITY.LOG is written, so each run ends at the not-found notice.
TEST(StatusScreen, MissingLogNoticeAndPauses) {
  struct Case {
    const Variant* variant;
    double secondsPaused;  // pauses of the flow, without the tones
    int signals;
  } cases[] = {
      {&kSortedPreviousDay, 2 + 1 + 5 + 8, 3},
      {&kUnsortedPreviousDay, 2 + 1 + 5 + 8, 3},
      {&kSameDay, 1 + 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant->moduleName);
    MemoryBoard board;
    board.Run(*c.variant, "bull5", CalendarDate{1992, 1, 1});
    EXPECT_TRUE(board.Entries().empty()) << "no file is created";

    const Screen& notice = board.display.presented[board.display.presented.size() - 2];
    // The 23-character notice starts at column 29, 26 blanks after column 3.
    EXPECT_EQ(Row(notice, 13), ReadableBytes(FramedRow(Blanks(26) + "ACTIVITY.LOG not found!")));
    EXPECT_EQ(notice.At(13, 29).attribute, 0xCE);  // blinking yellow on red
    const double tick = 1 / 18.2;
    // Sorted previous day: 16 seconds plus 3 signals of two ticks each, 6 / 18.2 ≈ 0.33, about
    // 16.33 seconds in all.
    EXPECT_NEAR(board.clock.totalSlept(), c.secondsPaused + c.signals * 2 * tick, 0.05);
  }
}

}  // namespace
}  // namespace vesperton
