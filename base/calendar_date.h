#ifndef VESPERTON_BASE_CALENDAR_DATE_H_
#define VESPERTON_BASE_CALENDAR_DATE_H_

#include <optional>
#include <string_view>

namespace vesperton {

// A day of the Gregorian calendar, as the system date gives it.
struct CalendarDate {
  int year = 1980;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// REQUIRES: date is a real day. The day `count` days later (earlier when count < 0).
CalendarDate AddDays(CalendarDate date, int count);

// The number of days from `from` to `to` (negative when `to` comes first).
int DaysBetween(CalendarDate from, CalendarDate to);

// False for a day that does not exist, such as February 30.
bool IsRealDay(CalendarDate date);

// Reads "YYYY-MM-DD"; nothing for any other text or a day that does not exist.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

}  // namespace vesperton

#endif  // VESPERTON_BASE_CALENDAR_DATE_H_
