#include "history/history_report.h"

#include <gtest/gtest.h>

#include <string>

#include "history/history_html.h"

namespace vesperton {
namespace {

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
  history.days.push_back({{1999, 12, 31}, DayTotals{4, 1, 87, 2, 1, 2, 3, 0}});
  history.days.push_back({{2000, 1, 1}, DayTotals()});
  EXPECT_EQ(
      HistoryCsv(history, 1440),
      "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n"
      "1999-12-31,4,1,87,6.0,2,1,2,3\n"
      "2000-01-01,0,0,0,0.0,0,0,0,0\n");
}

TEST(HistoryReportTest, LargestFirstTiesInNameOrder) {
  const std::map<std::string, std::int64_t> counts = {{"ZED", 3}, {"ANN", 1}, {"BOB", 3}};
  EXPECT_EQ(Largest(counts, 2),
            (std::vector<std::pair<std::string, std::int64_t>>{{"BOB", 3}, {"ZED", 3}}));
}

TEST(HistoryHtmlTest, BarsStandAtTheirPlaceWithHeightsInProportion) {
  // Four bars: step 720 / 4 = 60 at most 60, width 45; heights 170 * value / 4.
  const std::string svg = SvgBarChart({4, 2, 0, 1}, {"a", "b", "c", "d"}, "#123456");
  for (const char* bar : {
           "<rect x=\"56\" y=\"20\" width=\"45\" height=\"170\" fill=\"#123456\">",
           "<rect x=\"116\" y=\"105\" width=\"45\" height=\"85\" fill=\"#123456\">",
           "<rect x=\"236\" y=\"147\" width=\"45\" height=\"43\" fill=\"#123456\">",  // 42.5
       }) {
    EXPECT_NE(svg.find(bar), std::string::npos) << bar << " in " << svg;
  }
  EXPECT_EQ(svg.find("<rect x=\"176\""), std::string::npos) << "no bar for 0";
  EXPECT_EQ(BarsOf(24).step, 30);
  EXPECT_EQ(BarsOf(3653).step, 1);
}

TEST(HistoryHtmlTest, PageIsSelfContained) {
  CallHistory history;
  history.days.push_back({{1999, 12, 31}, DayTotals{4, 1, 87, 2, 1, 2, 3, 0}});
  history.callsByCaller["<SCRIPT>"] = 1;
  const std::string page = HistoryHtml(history, 1440);
  for (const char* outside : {"http", "src=", "url(", "<link", "<script", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("&lt;SCRIPT&gt;"), std::string::npos);
  EXPECT_NE(page.find("<title>Calls from 1999-12-31 to 1999-12-31</title>"), std::string::npos);
}

}  // namespace
}  // namespace vesperton
