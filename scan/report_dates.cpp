#include "scan/report_dates.h"

#include <cstdio>

namespace vesperton {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 31;
  }
}

CalendarDate DayBefore(CalendarDate date) {
  if (--date.day > 0) return date;
  if (--date.month == 0) {
    date.month = 12;
    --date.year;
  }
  date.day = DaysInMonth(date.month, date.year);
  return date;
}

std::string DateText(const CalendarDate& date, char separator) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", date.month, separator, date.day, separator,
                ((date.year % 100) + 100) % 100);
  return text;
}

}  // namespace

ReportDates ComputeReportDates(CalendarDate system_date, ReportDay day) {
  CalendarDate date = day == ReportDay::Yesterday ? DayBefore(system_date) : system_date;
  return {DateText(date, '-'), DateText(date, '/')};
}

}  // namespace vesperton
