/*
 * Turns a CallHistory into plain-text reports: a CSV with one line per day, and a terminal report
 * with bars drawn in Unicode block characters. IsoDate, UtilizationText, RangeTotals and Largest
 * are shared with the HTML page, so both formats show dates, utilization and rankings the same
 * way. BlockBar scales a count to eighths of a character cell, and HistoryTerminalText uses it for
 * the per-day, per-hour and speed charts. HistoryTerminalText reads days.front() and days.back(),
 * so the history must hold at least one day.
 */
#include "history/history_report.h"

#include <algorithm>
#include <cstdio>

#include "bulletin/summary.h"
#include "text/cp437.h"
#include "text/number_text.h"

namespace vesperton {
namespace {

// The hour bars take 40 cells; the speed bars take half that, 20.
constexpr std::size_t kTopCallers = 10;
constexpr int kBarWidth = 40;

// One decimal place, e.g. 1 of 4 gives "25.0%". A whole of 0 gives "0.0%" instead of dividing.
std::string Percent(std::int64_t part, std::int64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// Pads on the right up to width; longer text is returned whole.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Pads on the left up to width; a wider number is returned whole.
std::string RightAligned(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string IsoDate(CalendarDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// For example, 18 of 1440 minutes is 1.25% and reads "1.3", and 100 of 10 reads "1000.0". The
// result keeps only the number, with the field's blanks and any '%' removed.
std::string UtilizationText(std::int64_t minutesUsed, std::int32_t minutesAvailable) {
  std::string text = FormatField(Utilization(minutesUsed, minutesAvailable), "###.#");
  std::erase(text, ' ');
  std::erase(text, '%');  // a value too wide for the field
  return text;
}

// Every field is an ISO date or a number, so nothing needs quoting.
std::string HistoryCsv(const CallHistory& history, std::int32_t minutesAvailable) {
  std::string csv =
      "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n";
  for (const CallHistory::Day& day : history.days) {
    const DayTotals& t = day.totals;
    csv += IsoDate(day.date) + "," + std::to_string(t.calls) + "," + std::to_string(t.localLogins) +
           "," + std::to_string(t.minutesUsed) + "," +
           UtilizationText(t.minutesUsed, minutesAvailable) + "," +
           std::to_string(t.messagesPosted) + "," + std::to_string(t.bulletinsRead) + "," +
           std::to_string(t.filesUploaded) + "," + std::to_string(t.filesDownloaded) + "\n";
  }
  return csv;
}

// Adds the seven counted fields over every day. An empty history gives a default DayTotals.
DayTotals RangeTotals(const CallHistory& history) {
  DayTotals sum;
  for (const CallHistory::Day& day : history.days) {
    sum.calls += day.totals.calls;
    sum.localLogins += day.totals.localLogins;
    sum.minutesUsed += day.totals.minutesUsed;
    sum.messagesPosted += day.totals.messagesPosted;
    sum.bulletinsRead += day.totals.bulletinsRead;
    sum.filesUploaded += day.totals.filesUploaded;
    sum.filesDownloaded += day.totals.filesDownloaded;
  }
  return sum;
}

// The map iterates in name order, and stable_sort on count keeps that order among ties. {ZED 3,
// ANN 1, BOB 3} becomes BOB, ZED, ANN, and a count of 2 cuts ANN.
std::vector<std::pair<std::string, std::int64_t>> Largest(
    const std::map<std::string, std::int64_t>& counts, std::size_t count) {
  std::vector<std::pair<std::string, std::int64_t>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > count) sorted.resize(count);
  return sorted;
}

// eighths is value × width × 8 / most, rounded by adding most / 2. The bar is eighths / 8 full
// blocks, then one partial glyph for the remainder, then blanks up to width cells. For example, 1
// of 6 in 4 cells gives (32 + 3) / 6 = 5 eighths, which is "▋" and three blanks. A value above
// most gives a bar longer than width and no blanks.
std::string BlockBar(std::int64_t value, std::int64_t most, int width) {
  static const char* const kEighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::int64_t eighths = value <= 0 || most <= 0 ? 0 : (value * width * 8 + most / 2) / most;
  // 1 of 1000 in 4 cells rounds to (32 + 500) / 1000 = 0 eighths and is raised to 1, which is "▏".
  if (value > 0 && eighths == 0) eighths = 1;  // a call is never drawn as nothing
  std::string bar;
  for (std::int64_t i = 0; i < eighths / 8; ++i) bar += "█";
  bar += kEighths[eighths % 8];
  const std::int64_t cells = eighths / 8 + (eighths % 8 != 0 ? 1 : 0);
  bar.append(static_cast<std::size_t>(std::max<std::int64_t>(0, width - cells)), ' ');
  return bar;
}

std::string HistoryTerminalText(const CallHistory& history, std::int32_t minutesAvailable,
                                std::string_view title) {
  std::string out;
  if (!title.empty()) out += std::string(title) + "\n";
  const DayTotals sum = RangeTotals(history);
  // The range's utilization uses minutesAvailable × days, capped at INT32_MAX to fit
  // UtilizationText's int32 parameter. For example, 67 of 2 × 1440 reads "2.3".
  const std::int64_t days = static_cast<std::int64_t>(history.days.size());
  out += "Calls from " + IsoDate(history.days.front().date) + " to " +
         IsoDate(history.days.back().date) + " (" + std::to_string(days) + " days)\n\n";
  out += "  " + std::to_string(sum.calls) + " calls, " + std::to_string(sum.localLogins) +
         " local log-ins, " + std::to_string(sum.minutesUsed) + " minutes used, " +
         UtilizationText(sum.minutesUsed, static_cast<std::int32_t>(std::min<std::int64_t>(
                                              std::int64_t{minutesAvailable} * days, INT32_MAX))) +
         "% utilization\n";
  out += "  " + std::to_string(sum.messagesPosted) + " messages posted, " +
         std::to_string(sum.bulletinsRead) + " bulletins read, " +
         std::to_string(sum.filesUploaded) + " uploads, " + std::to_string(sum.filesDownloaded) +
         " downloads\n\n";

  // The per-day bars are scaled to the busiest day, which fills all 20 cells.
  std::int64_t most = 0;
  for (const CallHistory::Day& day : history.days) most = std::max(most, day.totals.calls);
  out += "Calls per day                     calls minutes util.%\n";
  for (const CallHistory::Day& day : history.days) {
    out += "  " + IsoDate(day.date) + "  " + BlockBar(day.totals.calls, most, 20) +
           RightAligned(day.totals.calls, 7) + RightAligned(day.totals.minutesUsed, 8) + " " +
           UtilizationText(day.totals.minutesUsed, minutesAvailable) + "\n";
  }

  // The hour bars are scaled to the busiest hour.
  most = *std::max_element(history.callsByHour.begin(), history.callsByHour.end());
  out += "\nCalls by hour of logon\n";
  for (int hour = 0; hour < 24; ++hour) {
    char label[16];
    std::snprintf(label, sizeof label, "  %02d:00 ", hour);
    out += label + BlockBar(history.callsByHour[hour], most, kBarWidth) +
           RightAligned(history.callsByHour[hour], 6) + "\n";
  }

  out += "\nCallers with most calls\n";
  for (const auto& [name, calls] : Largest(history.callsByCaller, kTopCallers)) {
    out += "  " + Padded(name, 22) + RightAligned(calls, 5) + "\n";
  }

  const auto& ending = history.callsByEnding;
  // ended can be 0; Percent then prints 0.0% for every row.
  const std::int64_t ended = ending[0] + ending[1] + ending[2];
  out += "\nHow calls ended\n";
  out += "  logged off            " + RightAligned(ending[0], 5) + "  " +
         Percent(ending[0], ended) + "\n";
  out += "  dropped carrier       " + RightAligned(ending[1], 5) + "  " +
         Percent(ending[1], ended) + "\n";
  out += "  no logoff line        " + RightAligned(ending[2], 5) + "  " +
         Percent(ending[2], ended) + "\n";
  out += "  dropped, all (d/c)    " + RightAligned(ending[1] + ending[2], 5) + "  " +
         Percent(ending[1] + ending[2], ended) + "\n";

  out += "\nConnect speeds\n";
  // The speed bars and percentages are scaled to the total of all calls, not to the biggest speed,
  // so 2 of 4 calls fills half of the 20 cells.
  std::int64_t speeds = 0;
  for (const auto& [speed, calls] : history.callsBySpeed) speeds += calls;
  for (const auto& [speed, calls] : Largest(history.callsBySpeed, history.callsBySpeed.size())) {
    // A speed is the log's own bytes: shown as their glyphs, so no control byte reaches the
    // terminal, and padded by the glyphs' count.
    out += "  " + Cp437ToUtf8(speed) +
           std::string(6 - std::min<std::size_t>(speed.size(), 6), ' ') +
           BlockBar(calls, speeds, kBarWidth / 2) + RightAligned(calls, 7) + "  " +
           Percent(calls, speeds) + "\n";
  }
  return out;
}

}  // namespace vesperton
