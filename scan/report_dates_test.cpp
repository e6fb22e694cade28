/*
 * Tests the report dates: the day before across month, year and leap-year boundaries, the same day
 * in both forms, and how DashFormOfDatePiece accepts or refuses a date piece.
 */
#include "scan/report_dates.h"

#include <gtest/gtest.h>

namespace vesperton {
namespace {

// Each expected dash form also yields the expected slash form by replacing its separators, so
// every case checks both forms. 2000 keeps its 29 February because it is divisible by 400.
TEST(ComputeReportDates, PreviousDay) {
  struct Case {
    CalendarDate today;
    std::string dash;
  } cases[] = {
      {{1992, 3, 1}, "02-29-92"},       {{1991, 3, 1}, "02-28-91"},   {{2000, 3, 1}, "02-29-00"},
      {{1900 + 200, 3, 1}, "02-28-00"},  // 2100 is not a leap year
      {{1992, 1, 1}, "12-31-91"},       {{1991, 5, 1}, "04-30-91"},   {{1991, 8, 1}, "07-31-91"},
      {{1991, 12, 10}, "12-09-91"},     {{2026, 12, 12}, "12-11-26"}, {{1980, 1, 1}, "12-31-79"},
      {{1991, 10, 1}, "09-30-91"},      {{1991, 11, 1}, "10-31-91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dash);
    ReportDates dates = ComputeReportDates(c.today, ReportDay::Yesterday);
    EXPECT_EQ(dates.dash, c.dash);
    std::string slash = c.dash;
    slash[2] = slash[5] = '/';
    EXPECT_EQ(dates.slash, slash);
  }
}

TEST(ComputeReportDates, SameDay) {
  struct Case {
    CalendarDate today;
    std::string dash;
    std::string slash;
  } cases[] = {
      {{1992, 3, 1}, "03-01-92", "03/01/92"},
      {{2000, 1, 1}, "01-01-00", "01/01/00"},
      {{1991, 12, 9}, "12-09-91", "12/09/91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dash);
    ReportDates dates = ComputeReportDates(c.today, ReportDay::Today);
    EXPECT_EQ(dates.dash, c.dash);
    EXPECT_EQ(dates.slash, c.slash);
  }
}

// Only the shape is checked, so "00-99-00" names no real day yet comes back unchanged. Mixed
// separators, wrong lengths, other separators or a non-digit give an empty result.
TEST(DashFormOfDatePiece, EitherFormOfADateOrNothing) {
  const struct {
    const char* piece;
    const char* dash;
  } cases[] = {
      {"12-31-91", "12-31-91"}, {"12/31/91", "12-31-91"}, {"00-99-00", "00-99-00"},
      {"12-31/91", ""},         {"12/31-91", ""},         {"1-31-991", ""},
      {"12-31-9", ""},          {"12-31-911", ""},        {"12.31.91", ""},
      {"1a-31-91", ""},         {"12-3 -91", ""},         {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(DashFormOfDatePiece(c.piece), c.dash);
  }
}

}  // namespace
}  // namespace vesperton
