/*
 * Converts CalendarDate to std::chrono's year_month_day and back, so that day arithmetic and the
 * validity check use the standard library's Gregorian calendar. ParseIsoDate reads the fixed
 * "YYYY-MM-DD" layout by hand and then passes the result through IsRealDay.
 */
#include "base/calendar_date.h"

#include <chrono>

namespace vesperton {
namespace {

std::chrono::year_month_day ToChrono(CalendarDate date) {
  return {std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
          std::chrono::day{static_cast<unsigned>(date.day)}};
}

}  // namespace

CalendarDate AddDays(CalendarDate date, int count) {
  // Going through sys_days counts whole days, so month ends, year ends and leap days carry over:
  // 2026-01-31 plus 30 gives 2026-03-02.
  const std::chrono::year_month_day moved{std::chrono::sys_days{ToChrono(date)} +
                                          std::chrono::days{count}};
  return {static_cast<int>(moved.year()), static_cast<int>(static_cast<unsigned>(moved.month())),
          static_cast<int>(static_cast<unsigned>(moved.day()))};
}

int DaysBetween(CalendarDate from, CalendarDate to) {
  const auto difference =
      std::chrono::sys_days{ToChrono(to)} - std::chrono::sys_days{ToChrono(from)};
  return static_cast<int>(difference.count());
}

bool IsRealDay(CalendarDate date) {
  // The range checks run first, so ToChrono is given only months and days that chrono::month and
  // chrono::day hold as given; ok() then rejects days past the month's end, such as 2026-02-29.
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
         ToChrono(date).ok();
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  // Checking length and dash positions first keeps the digit loop inside the text: "2026-1-01" has
  // nine characters and fails here.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int field = 0; field < 3; ++field) {
    for (std::size_t i = starts[field]; i < starts[field] + lengths[field]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      // Each field builds up digit by digit, so "1991" goes 1, 19, 199, 1991.
      fields[field] = fields[field] * 10 + (text[i] - '0');
    }
  }
  const CalendarDate date{fields[0], fields[1], fields[2]};
  if (!IsRealDay(date)) return std::nullopt;
  return date;
}

}  // namespace vesperton
