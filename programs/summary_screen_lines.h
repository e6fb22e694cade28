#ifndef VESPERTON_PROGRAMS_SUMMARY_SCREEN_LINES_H_
#define VESPERTON_PROGRAMS_SUMMARY_SCREEN_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/summary.h"

namespace vesperton {

// The utilization as the status screen shows it: free form, cut (not rounded) after the first
// decimal, then "%": 17.01389 -> "17.0%", 1.25 -> "1.2%", 100 -> "100%", 0.5 -> ".5%".
std::string UtilizationScreenText(float utilization);

// A label and its value on the status screen: the label ends in column 40, the value starts in 42.
struct SummaryScreenLine {
  int row;
  std::string_view label;
  std::string value;
};

// The day's totals as the status screen lists them at the end of a run, in the rows they take.
std::vector<SummaryScreenLine> SummaryScreenLines(const SummaryInput& input);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_SUMMARY_SCREEN_LINES_H_
