#ifndef VESPERTON_SCAN_COMMAND_LINE_H_
#define VESPERTON_SCAN_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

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

// The command tail as the system would pass it: the arguments from argv[first] on, joined by
// single blanks.
std::string JoinCommandTail(int argc, const char* const* argv, int first = 1);

// Leading blanks dropped, a-z upper-cased, cut before the first CR or NUL, then split by `rule`.
// Never refuses a value: an empty name or a minutes value of 0 or below is used as it comes.
ReportSettings ReadCommandLine(std::string_view tail, CommandLineRule rule);

}  // namespace vesperton

#endif  // VESPERTON_SCAN_COMMAND_LINE_H_
