/*
 * Turns a day's totals into the status screen's summary lines: rows 6 to 8 and 13 to 16 for every
 * kind, rows 9 and 10 only for the utilization kind, and row 17 only for the new-users kind.
 */
#include "programs/summary_screen_lines.h"

#include "text/number_text.h"

namespace vesperton {

std::string UtilizationScreenText(float utilization) {
  std::string text = FractionText(utilization);
  // Cuts after one decimal: "17.01389" keeps "17.0", while text without a point, or with one digit
  // after it, stays whole.
  if (std::size_t point = text.find('.'); point != std::string::npos && point + 2 < text.size()) {
    text.resize(point + 2);
  }
  return text + "%";
}

std::vector<SummaryScreenLine> SummaryScreenLines(const SummaryInput& input) {
  const DayTotals& totals = input.totals;
  std::vector<SummaryScreenLine> lines = {
      {6, "Calls:", Trimmed(totals.calls)},
      {7, "Local Log-ins:", Trimmed(totals.localLogins)},
      {8, "Minutes Used:", Trimmed(totals.minutesUsed)},
  };
  if (input.kind == SummaryKind::Utilization) {
    lines.push_back({9, "Minutes Available:", Trimmed(input.minutesAvailable)});
    lines.push_back(
        {10, "Utilization:",
         UtilizationScreenText(Utilization(totals.minutesUsed, input.minutesAvailable))});
  }
  lines.push_back({13, "Messages Posted:", Trimmed(totals.messagesPosted)});
  lines.push_back({14, "Bulletins Read:", Trimmed(totals.bulletinsRead)});
  lines.push_back({15, "Files Uploaded:", Trimmed(totals.filesUploaded)});
  lines.push_back({16, "Files Downloaded:", Trimmed(totals.filesDownloaded)});
  if (input.kind == SummaryKind::NewUsers) {
    lines.push_back({17, "New Users Added:", Trimmed(totals.newUsers)});
  }
  return lines;
}

}  // namespace vesperton
