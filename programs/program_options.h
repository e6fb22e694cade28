#ifndef VESPERTON_PROGRAMS_PROGRAM_OPTIONS_H_
#define VESPERTON_PROGRAMS_PROGRAM_OPTIONS_H_

#include <optional>
#include <string>

#include "base/calendar_date.h"
#include "cli/option_parser.h"

namespace vesperton {

// What a bulletin program was asked to do by the options in front of its command tail.
struct ProgramOptions {
  CommandLineAction action = CommandLineAction::Run;
  std::optional<CalendarDate> reportDate;  // --date: the day to report in place of the clock's
  bool follow = false;                     // --follow: keep the bulletin current until stopped
  bool quiet = false;                      // --quiet: no transcript when there is no terminal
  std::string commandTail;                 // the words after the options, joined by blanks
  std::string usageError;                  // for UsageError: what is wrong, naming the word
};

// Only leading words that start with "--" are options; "--" itself ends them. The first word
// that does not start with "--" and every word after it form the command tail exactly as
// before options existed, so "BULL5/960" and every batch line keep their meaning. An unknown
// option, a value where none belongs, a missing value or a date that is no real day is a
// usage error. --help and --version end the reading: what follows them is not looked at.
ProgramOptions ReadProgramOptions(int argc, const char* const* argv);

// The options as --help lists them, one per line: "  --date=YYYY-MM-DD  the day ...".
std::string DescribeProgramOptions();

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_PROGRAM_OPTIONS_H_
