#ifndef VESPERTON_PROGRAMS_VARIANT_H_
#define VESPERTON_PROGRAMS_VARIANT_H_

#include <string_view>

#include "bulletin/row_text.h"
#include "bulletin/summary.h"
#include "programs/command_line.h"
#include "scan/report_dates.h"

namespace vesperton {

// Everything in which the three programs differ. They share one main flow and one scan;
// each program's main only picks its record.
struct Variant {
  std::string_view moduleName;     // in stop messages: "... in module VSPRTNSM at address ..."
  std::string_view screenTitle;    // row 3 of the status screen
  std::string_view bulletinTitle;  // 21 characters, centred in the heading
  ReportDay reportDay = ReportDay::Yesterday;
  CommandLineRule commandLine = CommandLineRule::NameAndMinutes;
  bool sortsRows = false;  // rows kept and sorted at the end, or written as each call ends
  RowStyle rowStyle;       // name cleaning and the screen echo of a row
  SummaryKind summary =
      SummaryKind::Utilization;  // also decides whether "New user added" lines are counted

  // Pauses in seconds, 0 where the program makes none, and the three-tone signals.
  bool signalAtStart = false;
  int pauseAfterStart = 0;
  int pauseAfterMissingLogNotice = 0;  // after the second signal of the missing-log notice
  int pauseAfterOpening = 0;
  bool signalWhenDone = false;
  int closingPause = 0;

  std::string_view startCopyright;  // centred on the bottom line at start
  std::string_view closingText;     // centred on the bottom line at the end
  std::string_view creditLine;      // the bulletin's credit line: 77 columns exactly
};

// The new users of the day are counted only where the summary shows them.
inline bool CountsNewUsers(const Variant& variant) {
  return variant.summary == SummaryKind::NewUsers;
}

extern const Variant kSortedPreviousDay;    // VSPRTNSM
extern const Variant kUnsortedPreviousDay;  // VESPRTON
extern const Variant kSameDay;              // SUNCOURS

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_VARIANT_H_
