/*
 * Checks the status screen's summary lines against the bulletin's own summary text: the same
 * utilization is rounded in the bulletin but cut on screen, and each summary kind brings its own
 * rows in order.
 */
#include "programs/summary_screen_lines.h"

#include <gtest/gtest.h>

#include "testing/readable_bytes.h"

namespace vesperton {
namespace {

SummaryInput Input(SummaryKind kind, DayTotals totals, std::int32_t minutesAvailable = 1440) {
  SummaryInput input;
  input.kind = kind;
  input.totals = totals;
  input.minutesAvailable = minutesAvailable;
  return input;
}

// For 18 of 1440 minutes, 1.25 rounds to 1.3 in the bulletin's field but is cut to 1.2 on screen;
// with 0 minutes available there is no division, and both show 0.
TEST(SummaryScreenLines, UtilizationInTheBulletinRoundsAndOnScreenCuts) {
  struct Case {
    std::int64_t minutesUsed;
    std::int32_t minutesAvailable;
    std::string field;   // in the bulletin
    std::string screen;  // on the status screen
  } cases[] = {
      {18, 1440, "  1.3", "1.2%"},    // exactly 1.25
      {245, 1440, " 17.0", "17.0%"},  // 17.01389
      {1, 1440, "  0.1", ".0%"},      // 0.0694...
      {1440, 1440, "100.0", "100%"}, {0, 1440, "  0.0", "0%"}, {30, 2, "%1500.0", "1500%"},
      {5, 1000, "  0.5", ".5%"},     {10, 0, "  0.0", "0%"},  // no minutes available: no division
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesUsed);
    DayTotals totals;
    totals.minutesUsed = c.minutesUsed;
    SummaryInput input = Input(SummaryKind::Utilization, totals, c.minutesAvailable);
    std::string summary = SummaryLines(input);
    EXPECT_NE(summary.find(" minutes used, " + c.field + "% utilization"), std::string::npos)
        << ReadableBytes(summary);
    std::vector<SummaryScreenLine> lines = SummaryScreenLines(input);
    // Nine lines: the first three, Minutes Available and Utilization, then the four counts, so
    // Utilization is lines[4].
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4].label, "Utilization:");
    EXPECT_EQ(lines[4].value, c.screen);
  }
}

TEST(SummaryScreenLines, ScreenLinesOfEachKind) {
  DayTotals totals;
  totals.calls = 12;
  totals.localLogins = 3;
  // Negative minutes pass straight through: -4 of 960 is -0.4166..., cut to "-.4%".
  totals.minutesUsed = -4;
  totals.messagesPosted = 5;
  totals.bulletinsRead = 6;
  totals.filesUploaded = 7;
  totals.filesDownloaded = 8;
  totals.newUsers = 9;
  auto render = [](const std::vector<SummaryScreenLine>& lines) {
    std::string out;
    for (const auto& line : lines) {
      out += std::to_string(line.row) + " " + std::string(line.label) + " " + line.value + "\n";
    }
    return out;
  };
  EXPECT_EQ(render(SummaryScreenLines(Input(SummaryKind::Utilization, totals, 960))),
            "6 Calls: 12\n7 Local Log-ins: 3\n8 Minutes Used: -4\n9 Minutes Available: 960\n"
            "10 Utilization: -.4%\n13 Messages Posted: 5\n14 Bulletins Read: 6\n"
            "15 Files Uploaded: 7\n16 Files Downloaded: 8\n");
  // The new-users kind drops rows 9 and 10 and ends with row 17.
  EXPECT_EQ(render(SummaryScreenLines(Input(SummaryKind::NewUsers, totals))),
            "6 Calls: 12\n7 Local Log-ins: 3\n8 Minutes Used: -4\n13 Messages Posted: 5\n"
            "14 Bulletins Read: 6\n15 Files Uploaded: 7\n16 Files Downloaded: 8\n"
            "17 New Users Added: 9\n");
}

}  // namespace
}  // namespace vesperton
