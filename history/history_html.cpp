/*
 * Builds the report as a single HTML page whose CSS and SVG charts are inline, so it loads nothing
 * else. HistoryHtml writes the page from top to bottom: a title and heading from the first and
 * last day's dates, the time the page was made, the range totals from RangeTotals, three bar
 * charts from SvgBarChart, and then tables of the top callers, the call endings, the connect
 * speeds and the daily figures. SvgBarChart takes its spacing from BarsOf. The browser test calls
 * BarsOf too, to predict where each bar lands, so the two must agree. Text taken from the log, and
 * the title, pass through HtmlEscaped before they reach the markup.
 */
#include "history/history_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/html_export.h"
#include "history/history_report.h"
#include "text/cp437.h"

namespace vesperton {
namespace {

// The plot area plus a left margin for the scale numbers and 16 pixels on the right: 56 + 720 + 16
// = 792.
constexpr int kChartWidth = kChartLeft + kChartPlotWidth + 16;
// 30 pixels below the base line hold the labels, which sit 16 pixels under it: 190 + 30 = 220.
constexpr int kChartTotalHeight = kChartBase + 30;

// The fonts are named local fonts with a generic fallback, so styling the page fetches nothing.
// Cells are right-aligned unless they carry the class "name".
constexpr std::string_view kStyle =
    "body{margin:0;padding:16px 24px;background:#FFFFFF;color:#202020;"
    "font-family:\"DejaVu Sans\",\"Liberation Sans\",Arial,sans-serif;font-size:14px}\n"
    "h1{font-size:20px;margin:0 0 8px}\n"
    "h2{font-size:16px;margin:20px 0 4px}\n"
    "table{border-collapse:collapse}\n"
    "td,th{padding:2px 10px;text-align:right;border-bottom:1px solid #DDDDDD}\n"
    "th{background:#EEEEEE}\n"
    "td.name,th.name{text-align:left}\n"
    "svg{display:block}\n"
    "svg text{font-size:11px;fill:#404040}\n";

// Escapes the text. With name set, the cell gets the left-aligned "name" class; otherwise it keeps
// the right alignment used for numbers.
std::string Cell(const std::string& text, bool name = false) {
  return std::string(name ? "<td class=\"name\">" : "<td>") + HtmlEscaped(text) + "</td>";
}

// Emits a leading space and a quoted decimal, so calls can be chained: Attribute("x", 56) gives `
// x="56"`.
std::string Attribute(const char* name, std::int64_t value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

}  // namespace

// The step is the plot width shared among the bars, clamped to 1..60 pixels, and the bar width is
// three quarters of the step but at least 1. For example, 4 bars give 720 / 4 = 180, clamped to
// 60, with width 45. 24 bars give step 30 and width 22. 3653 bars give 0, clamped to 1, with width
// 1. A count of 0 is treated as 1, which avoids dividing by zero.
BarGeometry BarsOf(std::size_t count) {
  const int step =
      std::clamp(kChartPlotWidth / static_cast<int>(std::max<std::size_t>(count, 1)), 1, 60);
  return {step, std::max(1, step * 3 / 4)};
}

std::string SvgBarChart(const std::vector<std::int64_t>& values,
                        const std::vector<std::string>& labels, const char* colour) {
  const BarGeometry bars = BarsOf(values.size());
  // With no values, largest is 0, and the largest > 0 test below then draws no bar.
  const std::int64_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  // crispEdges keeps bar edges from being blended, so the columns of a bar hold the exact fill
  // colour that the browser test searches for.
  std::string svg = "<svg" + Attribute("width", kChartWidth) +
                    Attribute("height", kChartTotalHeight) + " shape-rendering=\"crispEdges\">";
  // The scale: the base line and the largest value at the top.
  svg += "<line x1=\"" + std::to_string(kChartLeft - 4) + "\" y1=\"" + std::to_string(kChartBase) +
         "\" x2=\"" + std::to_string(kChartLeft + static_cast<int>(values.size()) * bars.step) +
         "\" y2=\"" + std::to_string(kChartBase) + "\" stroke=\"#808080\"/>";
  // The top label sits at the height of a full bar (190 − 170 = 20), 4 pixels lower so its
  // baseline lines up near the bar tops, and reads the largest value.
  svg += "<text x=\"" + std::to_string(kChartLeft - 8) + "\" y=\"" +
         std::to_string(kChartBase - kChartHeight + 4) + "\" text-anchor=\"end\">" +
         std::to_string(largest) + "</text>";
  svg += "<text x=\"" + std::to_string(kChartLeft - 8) + "\" y=\"" + std::to_string(kChartBase) +
         "\" text-anchor=\"end\">0</text>";
  // Labels stand at least 60 pixels apart.
  const std::size_t every = static_cast<std::size_t>(std::max(1, (60 + bars.step - 1) / bars.step));
  // Labels go on every `every`-th bar, where every is 60 / step rounded up: step 60 gives 1, step
  // 30 gives 2, and step 1 gives 60.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int x = kChartLeft + static_cast<int>(i) * bars.step;
    // A value of 0 or below, or a chart whose largest value is 0, draws no rect, but the bar's
    // label can still appear.
    if (values[i] > 0 && largest > 0) {
      // The height is value / largest × 170, rounded half away from zero: 1 of 4 is 42.5, which
      // gives 43. The rect's y is the base minus that height, so the bar rises from the base line.
      const auto height = static_cast<int>(std::lround(
          static_cast<double>(values[i]) * kChartHeight / static_cast<double>(largest)));
      // The title child gives the bar a tooltip of label and value. A bar beyond the end of labels
      // gets an empty label.
      svg += "<rect" + Attribute("x", x) + Attribute("y", kChartBase - height) +
             Attribute("width", bars.width) + Attribute("height", height) + " fill=\"" + colour +
             "\"><title>" + HtmlEscaped(i < labels.size() ? labels[i] : "") + ": " +
             std::to_string(values[i]) + "</title></rect>";
    }
    // Skips bars that have no label, so labels may be fewer than values.
    if (i % every == 0 && i < labels.size()) {
      svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(kChartBase + 16) +
             "\">" + HtmlEscaped(labels[i]) + "</text>";
    }
  }
  return svg + "</svg>\n";
}

// The range dates come from days.front() and days.back(), so history.days must not be empty.
std::string HistoryHtml(const CallHistory& history, std::int32_t minutesAvailable, MadeAt made,
                        std::string_view title) {
  const std::string from = IsoDate(history.days.front().date);
  const std::string to = IsoDate(history.days.back().date);
  // Escaped once and used in both the <title> and the <h1>.
  const std::string titled = title.empty() ? "" : HtmlEscaped(title) + ": ";
  const DayTotals sum = RangeTotals(history);
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>" + titled + "Calls from " + from + " to " + to + "</title>\n<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n";
  page += "<h1>" + titled + "Calls from " + from + " to " + to + "</h1>\n";
  // "HH:MM:SS" needs 8 characters plus the terminator. For example, 83109 seconds gives 23:05:09.
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", made.secondOfDay / 3600,
                made.secondOfDay / 60 % 60, made.secondOfDay % 60);
  page += "<p>Made " + IsoDate(made.date) + " " + time + "</p>\n";
  page += "<p>" + std::to_string(sum.calls) + " calls, " + std::to_string(sum.localLogins) +
          " local log-ins, " + std::to_string(sum.minutesUsed) + " minutes used; " +
          std::to_string(sum.messagesPosted) + " messages posted, " +
          std::to_string(sum.bulletinsRead) + " bulletins read, " +
          std::to_string(sum.filesUploaded) + " uploads, " + std::to_string(sum.filesDownloaded) +
          " downloads.</p>\n";

  std::vector<std::int64_t> calls;
  std::vector<std::int64_t> minutes;
  std::vector<std::string> dates;
  for (const CallHistory::Day& day : history.days) {
    calls.push_back(day.totals.calls);
    minutes.push_back(day.totals.minutesUsed);
    // substr(5) drops "YYYY-", leaving "MM-DD" so the chart labels stay short.
    dates.push_back(IsoDate(day.date).substr(5));
  }
  page += "<h2 id=\"calls-per-day\">Calls per day</h2>\n" + SvgBarChart(calls, dates, kCallsColour);
  page += "<h2 id=\"minutes-per-day\">Minutes per day</h2>\n" +
          SvgBarChart(minutes, dates, kMinutesColour);
  std::vector<std::string> hours;
  for (int hour = 0; hour < 24; ++hour)
    hours.push_back((hour < 10 ? "0" : "") + std::to_string(hour));
  // The hour counts are copied into a std::int64_t vector to match SvgBarChart's parameter.
  page +=
      "<h2 id=\"calls-by-hour\">Calls by hour of logon</h2>\n" +
      SvgBarChart(std::vector<std::int64_t>(history.callsByHour.begin(), history.callsByHour.end()),
                  hours, kHoursColour);

  page +=
      "<h2>Callers with most calls</h2>\n<table>\n<tr><th class=\"name\">Caller</th>"
      "<th>Calls</th></tr>\n";
  // Largest ranks biggest first with ties in name order, then cuts the list to 10.
  for (const auto& [name, count] : Largest(history.callsByCaller, 10)) {
    page += "<tr>" + Cell(name, true) + Cell(std::to_string(count)) + "</tr>\n";
  }
  page += "</table>\n";

  const auto& ending = history.callsByEnding;
  // The divisor is at least 1, so share never divides by zero. With no ended calls, every share
  // reads 0.0%.
  const std::int64_t ended = std::max<std::int64_t>(1, ending[0] + ending[1] + ending[2]);
  auto share = [ended](std::int64_t part) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  100.0 * static_cast<double>(part) / static_cast<double>(ended));
    return std::string(text);
  };
  page +=
      "<h2>How calls ended</h2>\n<table>\n<tr><th class=\"name\">Ending</th><th>Calls</th>"
      "<th>Share</th></tr>\n";
  // The last row adds the two kinds of dropped call, so the four shares add up to more than 100%.
  const std::pair<const char*, std::int64_t> endings[] = {
      {"logged off", ending[0]},
      {"dropped carrier", ending[1]},
      {"no logoff line", ending[2]},
      {"dropped, all (d/c)", ending[1] + ending[2]},
  };
  for (const auto& [name, count] : endings) {
    page +=
        "<tr>" + Cell(name, true) + Cell(std::to_string(count)) + Cell(share(count)) + "</tr>\n";
  }
  page += "</table>\n";

  page +=
      "<h2>Connect speeds</h2>\n<table>\n<tr><th class=\"name\">Speed</th><th>Calls</th>"
      "</tr>\n";
  // Lists every speed, ranked by count. A speed is raw CP437 bytes from the log; it is converted
  // to UTF-8 and then escaped by Cell.
  for (const auto& [speed, count] : Largest(history.callsBySpeed, history.callsBySpeed.size())) {
    page += "<tr>" + Cell(Cp437ToUtf8(speed), true) + Cell(std::to_string(count)) + "</tr>\n";
  }
  page += "</table>\n";

  page +=
      "<h2>Day by day</h2>\n<table>\n<tr><th class=\"name\">Date</th><th>Calls</th>"
      "<th>Local log-ins</th><th>Minutes used</th><th>Utilization %</th><th>Messages</th>"
      "<th>Bulletins</th><th>Uploads</th><th>Downloads</th></tr>\n";
  // Each day's utilization is measured against minutesAvailable, the minutes available in one day.
  for (const CallHistory::Day& day : history.days) {
    const DayTotals& t = day.totals;
    page += "<tr>" + Cell(IsoDate(day.date), true) + Cell(std::to_string(t.calls)) +
            Cell(std::to_string(t.localLogins)) + Cell(std::to_string(t.minutesUsed)) +
            Cell(UtilizationText(t.minutesUsed, minutesAvailable)) +
            Cell(std::to_string(t.messagesPosted)) + Cell(std::to_string(t.bulletinsRead)) +
            Cell(std::to_string(t.filesUploaded)) + Cell(std::to_string(t.filesDownloaded)) +
            "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace vesperton
