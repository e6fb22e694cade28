#include "scan/report_dates.h"

#include <cstdio>

namespace vesperton {
namespace {

std::string DateText(const CalendarDate& date, char separator) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", date.month, separator, date.day, separator,
                ((date.year % 100) + 100) % 100);
  return text;
}

}  // namespace

CalendarDate ReportDayOf(CalendarDate systemDate, ReportDay day) {
  return day == ReportDay::Yesterday ? AddDays(systemDate, -1) : systemDate;
}

ReportDates ComputeReportDates(CalendarDate systemDate, ReportDay day) {
  return ReportDatesOf(ReportDayOf(systemDate, day));
}

ReportDates ReportDatesOf(CalendarDate day) { return {DateText(day, '-'), DateText(day, '/')}; }

}  // namespace vesperton
