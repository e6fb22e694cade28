/*
 * Checks the date helpers against tables of cases covering leap-year rules, year and month
 * boundaries, and malformed text, and prints the failing input with each mismatch.
 */
#include "base/calendar_date.h"

#include <gtest/gtest.h>

namespace vesperton {
namespace {

TEST(CalendarDate, AddDaysCrossesMonthsYearsAndLeapDays) {
  struct Case {
    CalendarDate from;
    int count;
    CalendarDate expected;
  };
  // The leap cases step back from March 1, so the result shows how long February is: 29 days in
  // 1992 and 2000, 28 in 1900.
  const Case cases[] = {
      {{1992, 3, 1}, -1, {1992, 2, 29}},   // leap year
      {{1900, 3, 1}, -1, {1900, 2, 28}},   // a century is not a leap year
      {{2000, 3, 1}, -1, {2000, 2, 29}},   // unless it divides by 400
      {{1992, 1, 1}, -1, {1991, 12, 31}},  // year boundary
      {{1991, 12, 31}, 1, {1992, 1, 1}},  {{1991, 4, 30}, 1, {1991, 5, 1}},
      {{1991, 6, 15}, 0, {1991, 6, 15}},  {{2026, 1, 31}, 30, {2026, 3, 2}},
  };
  for (const Case& c : cases) {
    const CalendarDate got = AddDays(c.from, c.count);
    EXPECT_EQ(got, c.expected) << c.from.year << "-" << c.from.month << "-" << c.from.day << " + "
                               << c.count << " gave " << got.year << "-" << got.month << "-"
                               << got.day;
  }
}

TEST(CalendarDate, DaysBetweenCountsAcrossLeapYears) {
  EXPECT_EQ(DaysBetween({1992, 2, 28}, {1992, 3, 1}), 2);
  EXPECT_EQ(DaysBetween({1993, 2, 28}, {1993, 3, 1}), 1);
  // When the second date comes first the count is negative, and 1991 is not a leap year, hence
  // 365.
  EXPECT_EQ(DaysBetween({1992, 1, 1}, {1991, 1, 1}), -365);
}

TEST(CalendarDate, ParseIsoDateTakesOnlyRealDaysInTheExactForm) {
  struct Case {
    const char* text;
    bool valid;
    CalendarDate expected;
  };
  // "2026-01-01x" fails on its length, "1991-12-3x" on a non-digit, and "2026-00-10" and
  // "2026-13-01" on the month range.
  const Case cases[] = {
      {"2026-12-11", true, {2026, 12, 11}},
      {"2024-02-29", true, {2024, 2, 29}},
      {"2026-02-29", false, {}},
      {"2026-02-30", false, {}},
      {"2026-13-01", false, {}},
      {"2026-00-10", false, {}},
      {"2026-1-01", false, {}},
      {"2026/01/01", false, {}},
      {"yesterday", false, {}},
      {"", false, {}},
      {"2026-01-01x", false, {}},
      {"1991-12-3x", false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<CalendarDate> got = ParseIsoDate(c.text);
    // ASSERT ends the test on a mismatch, so *got below is read only when a value is present.
    ASSERT_EQ(got.has_value(), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(*got, c.expected) << c.text;
    }
  }
}

}  // namespace
}  // namespace vesperton
