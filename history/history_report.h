#ifndef VESPERTON_HISTORY_HISTORY_REPORT_H_
#define VESPERTON_HISTORY_HISTORY_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/call_history.h"

namespace vesperton {

// "YYYY-MM-DD".
std::string IsoDate(CalendarDate date);

// The utilization of a day as its bulletin rounds it, without the field's blanks: "6.0", "0.1".
std::string UtilizationText(std::int64_t minutesUsed, std::int32_t minutesAvailable);

// One line per day of the range under the header
// "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads".
std::string HistoryCsv(const CallHistory& history, std::int32_t minutesAvailable);

// The range's figures added up.
DayTotals RangeTotals(const CallHistory& history);

// The `count` biggest entries, biggest first, ties in name order.
std::vector<std::pair<std::string, std::int64_t>> Largest(
    const std::map<std::string, std::int64_t>& counts, std::size_t count);

// A bar of `value` out of `most` in block characters, eighths included, filled with blanks to
// `width` character cells: "███▌  " for 3.5 of 6 in 6 cells. A value above 0 shows at least "▏".
std::string BlockBar(std::int64_t value, std::int64_t most, int width);

// The report for a terminal: the range's totals, a bar chart of calls per day and of calls by
// hour, the callers with most calls, the endings of the calls and the connect speeds. A title
// (the board's name) is the first line.
std::string HistoryTerminalText(const CallHistory& history, std::int32_t minutesAvailable,
                                std::string_view title = {});

}  // namespace vesperton

#endif  // VESPERTON_HISTORY_HISTORY_REPORT_H_
