#ifndef VESPERTON_PROGRAMS_COMMAND_LINE_H_
#define VESPERTON_PROGRAMS_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesperton {

enum class CommandLineRule {
  NameAndMinutes,  // "BULL5/960": a bulletin name, optionally "/" and the minutes available
  WholeName,       // the whole trimmed command line is the bulletin name; "/" means nothing
};

struct ReportSettings {
  std::string bulletinBaseName;
  // Only under NameAndMinutes. Not bound to 16 bits: a value as it reads, clamped to 32 bits.
  std::int32_t minutesAvailable = 1440;
};

// Leading blanks dropped, a-z upper-cased, cut before the first CR or NUL, then split by `rule`.
// Never refuses a value: an empty name or a minutes value of 0 or below is used as it comes.
ReportSettings ReadCommandLine(std::string_view tail, CommandLineRule rule);

// The slips in a command tail that ReadCommandLine still takes as they come, one warning line
// each ("warning: ..."): an empty bulletin name, a name starting with "-" (an option put after
// the name, a DOS switch), and minutes after "/" that are not a plain number (an option after
// them, a Unix path). The texts quote the tail as it was given.
std::vector<std::string> CommandLineWarnings(std::string_view tail, CommandLineRule rule);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_COMMAND_LINE_H_
