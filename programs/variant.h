#ifndef VESPERTON_PROGRAMS_VARIANT_H_
#define VESPERTON_PROGRAMS_VARIANT_H_

#include <string_view>

#include "bulletin/bulletin_composer.h"
#include "bulletin/summary.h"
#include "programs/command_line.h"
#include "scan/report_dates.h"

namespace vesperton {

// Everything in which the three programs differ. They share one main flow and one scan;
// each program's main only picks its record.
struct Variant {
  std::string_view moduleName;   // in stop messages: "... in module VSPRTNSM at address ..."
  std::string_view screenTitle;  // row 3 of the status screen
  ReportDay reportDay = ReportDay::Yesterday;
  CommandLineRule commandLine = CommandLineRule::NameAndMinutes;
  BulletinLayout bulletin;  // title, row order and style, summary, credit line

  // Pauses in seconds, 0 where the program makes none, and the three-tone signals.
  bool signalAtStart = false;
  int pauseAfterStart = 0;
  int pauseAfterMissingLogNotice = 0;  // after the second signal of the missing-log notice
  int pauseAfterOpening = 0;
  bool signalWhenDone = false;
  int closingPause = 0;

  std::string_view startCopyright;  // centred on the bottom line at start
  std::string_view closingText;     // centred on the bottom line at the end
};

// The new users of the day are counted only where the summary shows them.
inline bool CountsNewUsers(const Variant& variant) {
  return variant.bulletin.summary == SummaryKind::NewUsers;
}

extern const Variant kSortedPreviousDay;    // VSPRTNSM
extern const Variant kUnsortedPreviousDay;  // VESPRTON
extern const Variant kSameDay;              // SUNCOURS

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_VARIANT_H_
