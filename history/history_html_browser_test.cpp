// The report page as Chromium draws it: its charts' bars, found by colour in the screenshot.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "history/history_html.h"
#include "testing/browser_shot.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

// Skips the '#' and reads the rest as hex, so "#1F4FBF" becomes 0x1F4FBF. The result is compared
// directly with the values from picture.At.
std::uint32_t Rgb(const char* hex) {
  return static_cast<std::uint32_t>(std::strtoul(hex + 1, nullptr, 16));
}

// left and width are in pixel columns. height is the largest number of matching pixels found in
// any one column of the bar.
struct Bar {
  int left;
  int width;
  int height;
};

// The bars of one colour, left to right: runs of pixel columns holding it, and how many pixels
// of it each column holds.
std::vector<Bar> BarsOfColour(const Picture& picture, std::uint32_t colour) {
  // Adjacent columns that hold the colour merge into one bar; a column without it ends the bar.
  std::vector<Bar> bars;
  bool inBar = false;
  for (int x = 0; x < picture.width; ++x) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y) count += picture.At(x, y) == colour ? 1 : 0;
    if (count > 0 && !inBar) bars.push_back({x, 0, 0});
    if (count > 0) {
      bars.back().width = x - bars.back().left + 1;
      bars.back().height = std::max(bars.back().height, count);
    }
    inBar = count > 0;
  }
  return bars;
}

// Bars at their places, of heights in proportion to the values (0 draws none).
void ExpectBars(const Picture& picture, const char* colour, const std::vector<std::int64_t>& values,
                const char* chart) {
  SCOPED_TRACE(chart);
  const std::vector<Bar> bars = BarsOfColour(picture, Rgb(colour));
  const BarGeometry geometry = BarsOf(values.size());
  // The test's value lists are never empty, so dereferencing max_element is sound here.
  const std::int64_t largest = *std::max_element(values.begin(), values.end());
  std::vector<std::size_t> drawn;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] > 0) drawn.push_back(i);
  }
  // Only values above 0 are drawn, so the bar count must equal the count of positive values.
  ASSERT_EQ(bars.size(), drawn.size());
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const std::size_t i = drawn[b];
    SCOPED_TRACE(testing::Message() << "bar of value " << values[i] << " at " << i);
    // Places are measured from the first drawn bar, so the chart's offset within the page cancels
    // out: bar b lies (i − first drawn index) × step to its right.
    EXPECT_EQ(bars[b].left - bars[0].left, static_cast<int>(i - drawn[0]) * geometry.step);
    EXPECT_EQ(bars[b].width, geometry.width);
    const double expected =
        static_cast<double>(values[i]) * kChartHeight / static_cast<double>(largest);
    // A tolerance of one pixel covers the lround in SvgBarChart and the rasterising of the edges.
    EXPECT_LE(std::abs(bars[b].height - expected), 1.0);
  }
}

TEST(HistoryInBrowserTest, ChartsDrawBarsOfTheExpectedHeightsAtTheirPlaces) {
  const std::string chromium = FindChromium();
  // Skips the test rather than failing it where no browser can draw the page.
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: no browser to draw in";

  CallHistory history;
  // 10 days give step 60, the upper limit. The 0 on the ninth day checks that no bar is drawn for
  // it.
  const std::vector<std::int64_t> calls = {3, 1, 4, 1, 5, 9, 2, 6, 0, 5};
  const std::vector<std::int64_t> minutes = {90, 20, 120, 15, 150, 300, 40, 200, 0, 160};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    DayTotals totals;
    totals.calls = calls[i];
    totals.minutesUsed = minutes[i];
    history.days.push_back({AddDays({1992, 2, 25}, static_cast<int>(i)), totals});
  }
  const std::vector<std::int64_t> hours = {0, 0, 1, 0, 0, 0, 0, 2, 3, 4, 5, 4,
                                           3, 2, 2, 3, 4, 5, 6, 7, 6, 3, 1, 0};
  std::copy(hours.begin(), hours.end(), history.callsByHour.begin());
  history.callsByCaller["ANN"] = 36;

  const ScratchDirectory scratch("browser-");
  const std::string html = (scratch.path() / "report.html").string();
  const std::string png = (scratch.path() / "report.png").string();
  // 1440 minutes are available per day, and the page is made at noon on 1992-03-06.
  std::ofstream(html, std::ios::binary) << HistoryHtml(history, 1440, {{1992, 3, 6}, 12 * 3600});
  // TakeScreenshot returns an empty string when it succeeds.
  ASSERT_EQ(TakeScreenshot(chromium, html, png, 900, 1000), "");
  const std::optional<Picture> picture = ReadPng(png);
  ASSERT_TRUE(picture.has_value());

  // Each chart has its own colour, so its bars can be found by colour across the whole screenshot.
  ExpectBars(*picture, kCallsColour, calls, "calls per day");
  ExpectBars(*picture, kMinutesColour, minutes, "minutes per day");
  ExpectBars(*picture, kHoursColour, hours, "calls by hour");
}

}  // namespace
}  // namespace vesperton
