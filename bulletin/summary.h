#ifndef VESPERTON_BULLETIN_SUMMARY_H_
#define VESPERTON_BULLETIN_SUMMARY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/call_record.h"

namespace vesperton {

enum class SummaryKind {
  Utilization,  // minutes available and utilization: the previous-day reports
  NewUsers,     // new users and "No Calls So Far Today": the same-day report
};

struct SummaryInput {
  SummaryKind kind = SummaryKind::Utilization;
  DayTotals totals;
  std::int32_t minutesAvailable = 1440;  // Utilization only
  std::string_view creditLine;           // exactly the 77 inner columns of the credit line
};

// minutesUsed / minutesAvailable * 100, worked in extended precision and stored in single
// precision. No minutes available gives 0 rather than a division by zero.
float Utilization(std::int64_t minutesUsed, std::int32_t minutesAvailable);

// The utilization as the status screen shows it: free form, cut (not rounded) after the first
// decimal, then "%": 17.01389 -> "17.0%", 1.25 -> "1.2%", 100 -> "100%", 0.5 -> ".5%".
std::string UtilizationScreenText(float utilization);

// Every bulletin line after the call rows, CR LF included, up to the final "@PAUSE@" line.
std::string SummaryLines(const SummaryInput& input);

// A label and its value on the status screen: the label ends in column 40, the value starts in 42.
struct SummaryScreenLine {
  int row;
  std::string_view label;
  std::string value;
};
std::vector<SummaryScreenLine> SummaryScreenLines(const SummaryInput& input);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_SUMMARY_H_
