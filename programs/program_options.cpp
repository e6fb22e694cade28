/*
 * Reads a bulletin program's leading options by handing one table, kOptionSpecs, to the shared
 * option parser and copying its result into ProgramOptions; the --help text is made from the same
 * table.
 */
#include "programs/program_options.h"

#include <string_view>

namespace vesperton {
namespace {

// Checker for --date values: an empty result accepts the value, and any other text becomes the
// usage error, as for '2026-02-30' or 'yesterday'.
std::string CheckDate(std::string_view value) {
  if (ParseIsoDate(value)) return "";
  return "--date wants a day written YYYY-MM-DD, not '" + std::string(value) + "'";
}

constexpr OptionSpec kOptionSpecs[] = {
    {"--date", "YYYY-MM-DD",
     "report this day in place of the usual one (to make a missed night's bulletin)", CheckDate},
    {"--follow", "", "stay running, keeping the bulletin current as ACTIVITY.LOG grows"},
    {"--quiet", "", "write nothing to standard output unless it is a terminal"},
};

}  // namespace

ProgramOptions ReadProgramOptions(int argc, const char* const* argv) {
  const ParsedArguments parsed =
      ParseArguments(kOptionSpecs, OperandOrder::OptionsFirst, argc, argv);
  ProgramOptions options;
  options.action = parsed.action;
  options.usageError = parsed.error;
  // A repeated option counts by its last use: --date=1991-12-30 --date=1991-12-31 reports the
  // 31st.
  if (const GivenOption* date = parsed.Last("--date"))
    options.reportDate = ParseIsoDate(date->value);
  options.follow = parsed.Last("--follow") != nullptr;
  options.quiet = parsed.Last("--quiet") != nullptr;
  // The command tail as the system would pass it: the words joined by single blanks.
  for (std::size_t i = 0; i < parsed.operands.size(); ++i) {
    // The three operands bull5, /, 960 become the tail "bull5 / 960".
    if (i > 0) options.commandTail += ' ';
    options.commandTail += parsed.operands[i];
  }
  return options;
}

std::string DescribeProgramOptions() {
  return DescribeOptions(kOptionSpecs,
                         "end of the options: what follows is the command line as it stands");
}

}  // namespace vesperton
