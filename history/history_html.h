#ifndef VESPERTON_HISTORY_HISTORY_HTML_H_
#define VESPERTON_HISTORY_HISTORY_HTML_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/call_history.h"

namespace vesperton {

// Where a bar chart of the report page draws its bars, in CSS pixels from the chart's top left
// corner: bar i of n spans [kChartLeft + i * step, + width) and rises from the base line
// kChartBase by round(value / largest * kChartHeight), in one solid colour per chart.
inline constexpr int kChartLeft = 56;
inline constexpr int kChartBase = 190;
inline constexpr int kChartHeight = 170;
inline constexpr int kChartPlotWidth = 720;
struct BarGeometry {
  int step;
  int width;
};
BarGeometry BarsOf(std::size_t count);

// The bar colours, as "#RRGGBB": calls per day, minutes per day, calls by hour.
inline constexpr const char* kCallsColour = "#1F4FBF";
inline constexpr const char* kMinutesColour = "#1F9F4F";
inline constexpr const char* kHoursColour = "#BF4F1F";

// An SVG bar chart of the values, labelled below by `labels` (every one that has room).
std::string SvgBarChart(const std::vector<std::int64_t>& values,
                        const std::vector<std::string>& labels, const char* colour);

// When a page was made, in local time. A page kept current while the log grows says so in its
// text, so that whoever reads it, with or without scripts, sees how current it is.
struct MadeAt {
  CalendarDate date;
  int secondOfDay;  // 0 to 86399
};

// The report as one self-contained web page: the range's totals, SVG charts of calls per day,
// minutes per day and calls by hour, the table of daily figures, the callers with most calls,
// how the calls ended and the connect speeds. Under the heading, when it was made:
// "Made 2026-12-13 07:42:10". A title (the board's name, UTF-8) heads the page and names it:
// "Night Owl BBS: Calls from ...".
std::string HistoryHtml(const CallHistory& history, std::int32_t minutesAvailable, MadeAt made,
                        std::string_view title = {});

}  // namespace vesperton

#endif  // VESPERTON_HISTORY_HISTORY_HTML_H_
