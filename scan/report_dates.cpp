/*
 * Derives the report day from the system date and writes it in both the dash and the slash form a
 * logon line may end with. It also turns a date piece of either form into the dash form.
 */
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

std::string DashFormOfDatePiece(std::string_view piece) {
  if (piece.size() != 8 || (piece[2] != '-' && piece[2] != '/') || piece[5] != piece[2]) return "";
  for (int i : {0, 1, 3, 4, 6, 7}) {
    if (piece[i] < '0' || piece[i] > '9') return "";
  }
  std::string dash(piece);
  dash[2] = dash[5] = '-';
  return dash;
}

}  // namespace vesperton
