#include "bulletin/summary.h"

#include <gtest/gtest.h>

#include "bulletin/readable_bytes.h"

namespace vesperton {
namespace {

const std::string kRule = "@0D@\xC7" + std::string(77, '\xC4') + "\xB6\r\n";
const std::string kCredit(77, 'c');
const std::string kClosingLines = "@0D@\xBA@0F@" + kCredit + "@0D@\xBA\r\n" + "@0D@\xC8" +
                                  std::string(77, '\xCD') + "\xBC\r\n" + "@0E@\r\n@PAUSE@\r\n";

SummaryInput Input(SummaryKind kind, DayTotals totals, std::int32_t minutesAvailable = 1440) {
  SummaryInput input;
  input.kind = kind;
  input.totals = totals;
  input.minutesAvailable = minutesAvailable;
  input.creditLine = kCredit;
  return input;
}

TEST(Summary, EmptyDayIsSixHundredThirtyFourBytes) {
  std::string expected = kRule +
                         "@0D@\xBA @0E@  0 Calls,  0 local log-ins,    0 minutes used,   0.0% "
                         "utilization          @0D@\xBA\r\n" +
                         kRule +
                         "@0D@\xBA @0E@  0 messages posted,   0 bulletins read,   0 uploads,   0 "
                         "downloads         @0D@\xBA\r\n" +
                         kRule + kClosingLines;
  std::string summary = SummaryLines(Input(SummaryKind::Utilization, DayTotals{}));
  EXPECT_EQ(ReadableBytes(summary), ReadableBytes(expected));
  EXPECT_EQ(summary.size(), 634u);
}

TEST(Summary, SameDayWithoutCallsHasTheNoCallsLine) {
  DayTotals totals;
  totals.localLogins = 2;
  totals.minutesUsed = 45;
  totals.newUsers = 3;
  std::string expected = "@0D@\xBA@0C@" + std::string(28, ' ') + "No Calls So Far Today" +
                         std::string(28, ' ') + "@0D@\xBA\r\n" + kRule +
                         "@0D@\xBA @0E@  0 Calls,  2 local log-ins,   45 minutes used.   3 new users." +
                         std::string(14, ' ') + "@0D@\xBA\r\n" + kRule +
                         "@0D@\xBA @0E@  0 messages posted,   0 bulletins read,   0 uploads,   0 "
                         "downloads         @0D@\xBA\r\n" +
                         kRule + kClosingLines;
  std::string summary = SummaryLines(Input(SummaryKind::NewUsers, totals));
  EXPECT_EQ(ReadableBytes(summary), ReadableBytes(expected));
  EXPECT_EQ(summary.size(), 727u);
}

TEST(Summary, FiguresTooWideForTheirFieldsGrowTheLine) {
  DayTotals totals;
  totals.calls = 1234;
  totals.newUsers = 100;
  std::string summary = SummaryLines(Input(SummaryKind::NewUsers, totals));
  EXPECT_NE(summary.find("@0E@%1234 Calls,  0 local log-ins,    0 minutes used.  %100 new users."),
            std::string::npos)
      << ReadableBytes(summary);
  EXPECT_EQ(summary.find("No Calls So Far Today"), std::string::npos);
}

TEST(Summary, UtilizationInTheBulletinRoundsAndOnScreenCuts) {
  struct Case {
    std::int64_t minutesUsed;
    std::int32_t minutesAvailable;
    std::string field;   // in the bulletin
    std::string screen;  // on the status screen
  } cases[] = {
      {18, 1440, "  1.3", "1.2%"},        // exactly 1.25
      {245, 1440, " 17.0", "17.0%"},      // 17.01389
      {1, 1440, "  0.1", ".0%"},          // 0.0694...
      {1440, 1440, "100.0", "100%"},
      {0, 1440, "  0.0", "0%"},
      {30, 2, "%1500.0", "1500%"},
      {5, 1000, "  0.5", ".5%"},
      {10, 0, "  0.0", "0%"},             // no minutes available: no division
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
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4].label, "Utilization:");
    EXPECT_EQ(lines[4].value, c.screen);
  }
}

TEST(Summary, ScreenLinesOfEachKind) {
  DayTotals totals;
  totals.calls = 12;
  totals.localLogins = 3;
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
  EXPECT_EQ(render(SummaryScreenLines(Input(SummaryKind::NewUsers, totals))),
            "6 Calls: 12\n7 Local Log-ins: 3\n8 Minutes Used: -4\n13 Messages Posted: 5\n"
            "14 Bulletins Read: 6\n15 Files Uploaded: 7\n16 Files Downloaded: 8\n"
            "17 New Users Added: 9\n");
}

}  // namespace
}  // namespace vesperton
