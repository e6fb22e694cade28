#ifndef VESPERTON_BENCH_BIG_LOG_H_
#define VESPERTON_BENCH_BIG_LOG_H_

#include "base/clock.h"
#include "scan/report_dates.h"

namespace vesperton {

// The benchmark's log: ten years of a multi-node board, the last day being kBigLogLastDay.
// kBigLogMiddleDay lies half-way, so a report of it reads the whole log all the same.
inline constexpr CalendarDate kBigLogLastDay{2024, 3, 14};
inline constexpr CalendarDate kBigLogMiddleDay{2019, 3, 14};
inline constexpr int kBigLogDays = 3653;
inline constexpr int kBigLogNodes = 4;

// The system date on which a program reporting `reportDay` reports `day`. Both days above are
// mid-month, so the day after is simply the next day of the month.
constexpr CalendarDate SystemDateReporting(CalendarDate day, ReportDay reportDay) {
  if (reportDay == ReportDay::Yesterday) ++day.day;
  return day;
}

}  // namespace vesperton

#endif  // VESPERTON_BENCH_BIG_LOG_H_
