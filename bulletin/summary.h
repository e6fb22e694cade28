#ifndef VESPERTON_BULLETIN_SUMMARY_H_
#define VESPERTON_BULLETIN_SUMMARY_H_

#include <cstdint>
#include <string>
#include <string_view>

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

// Every bulletin line after the call rows, CR LF included, up to the final "@PAUSE@" line.
std::string SummaryLines(const SummaryInput& input);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_SUMMARY_H_
