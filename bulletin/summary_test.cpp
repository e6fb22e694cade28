/*
 * Checks SummaryLines byte for byte for an empty previous-day report and for a same-day report
 * without calls, and checks that figures too wide for their fields lengthen their line.
 */
#include "bulletin/summary.h"

#include <gtest/gtest.h>

#include "testing/readable_bytes.h"

namespace vesperton {
namespace {

const std::string kRule = "@0D@\xC7" + std::string(77, '\xC4') + "\xB6\r\n";
// A 77-byte credit line fills the inner columns exactly.
const std::string kCredit(77, 'c');
const std::string kClosingLines = "@0D@\xBA@0F@" + kCredit + "@0D@\xBA\r\n" + "@0D@\xC8" +
                                  std::string(77, '\xCD') + "\xBC\r\n" + "@0E@\r\n@PAUSE@\r\n";

// Builds the input with the shared credit line; minutes available default to 1440.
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
  std::string expected =
      "@0D@\xBA@0C@" + std::string(28, ' ') + "No Calls So Far Today" + std::string(28, ' ') +
      "@0D@\xBA\r\n" + kRule +
      "@0D@\xBA @0E@  0 Calls,  2 local log-ins,   45 minutes used.   3 new users." +
      std::string(14, ' ') + "@0D@\xBA\r\n" + kRule +
      "@0D@\xBA @0E@  0 messages posted,   0 bulletins read,   0 uploads,   0 "
      "downloads         @0D@\xBA\r\n" +
      kRule + kClosingLines;
  std::string summary = SummaryLines(Input(SummaryKind::NewUsers, totals));
  EXPECT_EQ(ReadableBytes(summary), ReadableBytes(expected));
  // 727 is the 634 of an empty report plus the 93-byte no-calls line.
  EXPECT_EQ(summary.size(), 727u);
}

TEST(Summary, FiguresTooWideForTheirFieldsGrowTheLine) {
  DayTotals totals;
  totals.calls = 1234;
  totals.newUsers = 100;
  std::string summary = SummaryLines(Input(SummaryKind::NewUsers, totals));
  // The expected text shows each too-wide figure written whole behind a '%', so the line grows
  // rather than being cut; with calls above zero no no-calls line appears.
  EXPECT_NE(summary.find("@0E@%1234 Calls,  0 local log-ins,    0 minutes used.  %100 new users."),
            std::string::npos)
      << ReadableBytes(summary);
  EXPECT_EQ(summary.find("No Calls So Far Today"), std::string::npos);
}

}  // namespace
}  // namespace vesperton
