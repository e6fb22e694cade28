/*
 * Tests that fix the exact text of each report: utilization rounding, block bars, the CSV, the
 * ranking order, the whole terminal report for a scanned two-day log, and the SVG chart and HTML
 * page. The terminal test feeds log lines through CallHistoryScan, so it checks scanning and
 * formatting together. Expected bars are built with Blocks and Blanks, so their widths read as
 * counts.
 */
#include "history/history_report.h"

#include <gtest/gtest.h>

#include <string>

#include "history/call_history.h"
#include "history/history_html.h"

namespace vesperton {
namespace {

// 18 of 1440 is 1.25% and rounds up to 1.3. 100 of 10 overflows the ###.# field yet reads whole. 0
// minutes available reads 0.0.
TEST(HistoryReportTest, UtilizationRoundsAsTheBulletinDoes) {
  struct Case {
    std::int64_t minutes;
    std::int32_t available;
    std::string text;
  };
  const Case cases[] = {
      {0, 1440, "0.0"},      {18, 1440, "1.3"},   {1, 1440, "0.1"}, {87, 1440, "6.0"},
      {1440, 1440, "100.0"}, {100, 10, "1000.0"}, {5, 0, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minutes << " of " << c.available);
    EXPECT_EQ(UtilizationText(c.minutes, c.available), c.text);
  }
}

TEST(HistoryReportTest, BlockBarsInEighthsFilledToTheirWidth) {
  struct Case {
    std::int64_t value;
    std::int64_t most;
    int width;
    std::string bar;
  };
  // 3 of 6 in 4 cells gives (96 + 3) / 6 = 16 eighths, which is two full blocks. 0 of 0 gives only
  // blanks.
  const Case cases[] = {
      {6, 6, 4, "████"}, {3, 6, 4, "██  "},    {1, 6, 4, "▋   "},  // 5.33 eighths: 5
      {0, 6, 4, "    "}, {1, 1000, 4, "▏   "}, {7, 16, 2, "▉ "},   // 7 of 16 eighths
      {0, 0, 2, "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " of " << c.most);
    EXPECT_EQ(BlockBar(c.value, c.most, c.width), c.bar);
  }
}

TEST(HistoryReportTest, CsvHasTheHeaderAndALineForEveryDay) {
  CallHistory history;
  // 87 of 1440 minutes is 6.04%, which reads "6.0". The empty second day gives a line of zeros.
  history.days.push_back({{1999, 12, 31}, DayTotals{4, 1, 87, 2, 1, 2, 3, 0}});
  history.days.push_back({{2000, 1, 1}, DayTotals()});
  EXPECT_EQ(
      HistoryCsv(history, 1440),
      "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n"
      "1999-12-31,4,1,87,6.0,2,1,2,3\n"
      "2000-01-01,0,0,0,0.0,0,0,0,0\n");
}

TEST(HistoryReportTest, LargestFirstTiesInNameOrder) {
  // ANN, BOB and ZED iterate in name order, so BOB comes before ZED in their tie and the limit of
  // 2 drops ANN.
  const std::map<std::string, std::int64_t> counts = {{"ZED", 3}, {"ANN", 1}, {"BOB", 3}};
  EXPECT_EQ(Largest(counts, 2),
            (std::vector<std::pair<std::string, std::int64_t>>{{"BOB", 3}, {"ZED", 3}}));
}

std::string Blocks(int count) {
  std::string blocks;
  for (int i = 0; i < count; ++i) blocks += "█";
  return blocks;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Two days: on the first a call that logs off and one that drops carrier, on the second a local
// call, a call that logs off and one without a logoff line (the separator ends it: 5 minutes and
// 5 more for a remote call). Minutes 30 + 12 and 8 + 7 + 10: 67 of the range's 2 x 1440.
TEST(HistoryReportTest, TerminalTextOfTwoDaysWithEveryEnding) {
  // The scan covers 1991-12-30 to 1991-12-31 and is given its lines one at a time. Finish closes
  // the last call.
  CallHistoryScan scan({1991, 12, 30}, {1991, 12, 31});
  for (const char* line : {
           "------------------------------",
           "09:15 ANN LEE [3] - TOWN, ST at 2400 baud 12-30-91",
           "      message left to ALL",
           "      Bulletin 3 read",
           "09:45 Signed off. Logged: 30 with 1 call",
           "------------------------------",
           "21:05 BOB RAY [4] - CITY, ST at 9600 baud 12-30-91",
           "      UPLOADED GAME.ZIP",
           "      message left to SYSOP",
           "21:17 Off by carrier loss. Logged: 12 with 1 call",
           "------------------------------",
           "08:02 SYSOP [1] - HOME on locally 12-31-91",
           "08:10 Signed off. Logged: 8 with 1 call",
           "------------------------------",
           "09:50 ANN LEE [3] - TOWN, ST at 2400 baud 12-31-91",
           "      downloaded NEWS.TXT",
           "      downloaded MAP.GIF",
           "      downloaded FAQ.TXT",
           "09:57 Signed off. Logged: 7 with 1 call",
           "------------------------------",
           "23:40 CAL DOE [5] - VILLE, ST at 14.4 12-31-91",
           "------------------------------",
       }) {
    scan.Take(line);
  }
  scan.Finish();

  // 67 of 2880 minutes is 2.33%, which reads 2.3.
  std::string expected =
      "Calls from 1991-12-30 to 1991-12-31 (2 days)\n"
      "\n"
      "  4 calls, 1 local log-ins, 67 minutes used, 2.3% utilization\n"
      "  2 messages posted, 1 bulletins read, 1 uploads, 3 downloads\n"
      "\n"
      "Calls per day                     calls minutes util.%\n";
  // Both days have the most calls, 2, so both fill all 20 cells. 42 of 1440 reads 2.9 and 25 reads
  // 1.7.
  expected += "  1991-12-30  " + Blocks(20) + "      2      42 2.9\n";
  expected += "  1991-12-31  " + Blocks(20) + "      2      25 1.7\n";
  // Logons at 09 (twice), 21 and 23 o'clock; the local call is no row and has no hour.
  expected += "\nCalls by hour of logon\n";
  for (int hour = 0; hour < 24; ++hour) {
    expected += std::string(hour < 10 ? "  0" : "  ") + std::to_string(hour) + ":00 ";
    if (hour == 9) {
      // The busiest hour, with 2 calls, fills 40 cells, and a single call fills 20.
      expected += Blocks(40) + "     2\n";
    } else if (hour == 21 || hour == 23) {
      expected += Blocks(20) + Blanks(20) + "     1\n";
    } else {
      expected += Blanks(40) + "     0\n";
    }
  }
  expected += "\nCallers with most calls\n";
  // "ANN LEE" is 7 characters padded to 22, which leaves 15 blanks.
  expected += "  ANN LEE" + Blanks(15) + "    2\n";
  expected += "  BOB RAY" + Blanks(15) + "    1\n";
  expected += "  CAL DOE" + Blanks(15) + "    1\n";
  expected +=
      "\n"
      "How calls ended\n"
      "  logged off                2  50.0%\n"
      "  dropped carrier           1  25.0%\n"
      "  no logoff line            1  25.0%\n"
      "  dropped, all (d/c)        2  50.0%\n";
  // Ties in the order of the speed's text.
  expected += "\nConnect speeds\n";
  // 2 of 4 calls in 20 cells gives 10 blocks. The tied 14.4 sorts before 9600 because '1' comes
  // before '9'.
  expected += "  2400  " + Blocks(10) + Blanks(10) + "      2  50.0%\n";
  expected += "  14.4  " + Blocks(5) + Blanks(15) + "      1  25.0%\n";
  expected += "  9600  " + Blocks(5) + Blanks(15) + "      1  25.0%\n";
  EXPECT_EQ(HistoryTerminalText(scan.history(), 1440), expected);
}

TEST(HistoryHtmlTest, BarsStandAtTheirPlaceWithHeightsInProportion) {
  // Four bars: step 720 / 4 = 60 at most 60, width 45; heights 170 * value / 4.
  const std::string svg = SvgBarChart({4, 2, 0, 1}, {"a", "b", "c", "d"}, "#123456");
  // The x values are 56 + i × 60 for i = 0, 1 and 3. The y values are 190 − 170, 190 − 85 and 190
  // − 43.
  for (const char* bar : {
           "<rect x=\"56\" y=\"20\" width=\"45\" height=\"170\" fill=\"#123456\">",
           "<rect x=\"116\" y=\"105\" width=\"45\" height=\"85\" fill=\"#123456\">",
           "<rect x=\"236\" y=\"147\" width=\"45\" height=\"43\" fill=\"#123456\">",  // 42.5
       }) {
    EXPECT_NE(svg.find(bar), std::string::npos) << bar << " in " << svg;
  }
  // x = 176 would be the third value's place, and that value is 0.
  EXPECT_EQ(svg.find("<rect x=\"176\""), std::string::npos) << "no bar for 0";
  // 720 / 24 gives 30. 720 / 3653 gives 0, which is clamped to 1.
  EXPECT_EQ(BarsOf(24).step, 30);
  EXPECT_EQ(BarsOf(3653).step, 1);
}

TEST(HistoryHtmlTest, PageIsSelfContained) {
  CallHistory history;
  history.days.push_back({{1999, 12, 31}, DayTotals{4, 1, 87, 2, 1, 2, 3, 0}});
  // A caller name holding markup checks that names are escaped.
  history.callsByCaller["<SCRIPT>"] = 1;
  // 23:05:09 is 23 * 3600 + 5 * 60 + 9 seconds into the day.
  const std::string page = HistoryHtml(history, 1440, {{2000, 1, 2}, 83109});
  // None of these strings appear, so the page fetches nothing and does not reload itself.
  for (const char* outside : {"http", "src=", "url(", "<link", "<script", "@import", "refresh"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("&lt;SCRIPT&gt;"), std::string::npos);
  EXPECT_NE(page.find("<title>Calls from 1999-12-31 to 1999-12-31</title>"), std::string::npos);
  // The made-at line follows the heading directly.
  EXPECT_NE(page.find("</h1>\n<p>Made 2000-01-02 23:05:09</p>\n"), std::string::npos) << page;
}

}  // namespace
}  // namespace vesperton
