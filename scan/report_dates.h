#ifndef VESPERTON_SCAN_REPORT_DATES_H_
#define VESPERTON_SCAN_REPORT_DATES_H_

#include <string>
#include <string_view>

#include "base/calendar_date.h"

namespace vesperton {

enum class ReportDay { Yesterday, Today };

// The report date in the two forms a logon line may end with.
struct ReportDates {
  std::string dash;   // MM-DD-YY
  std::string slash;  // MM/DD/YY
};

// The day before `systemDate` (Gregorian leap years) or the system date itself.
CalendarDate ReportDayOf(CalendarDate systemDate, ReportDay day);

// The two forms of ReportDayOf(systemDate, day).
ReportDates ComputeReportDates(CalendarDate systemDate, ReportDay day);

// The two forms of `day` itself: the report date a sysop names in place of the clock's.
ReportDates ReportDatesOf(CalendarDate day);

// The dash form ("12-31-91") of the report date a logon line's date piece names, in either
// form ("12-31-91" or "12/31/91"); empty when the piece is no report date's form.
std::string DashFormOfDatePiece(std::string_view piece);

}  // namespace vesperton

#endif  // VESPERTON_SCAN_REPORT_DATES_H_
