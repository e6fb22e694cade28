#ifndef VESPERTON_PROGRAMS_USAGE_TEXT_H_
#define VESPERTON_PROGRAMS_USAGE_TEXT_H_

#include <string>
#include <string_view>

#include "programs/variant.h"

namespace vesperton {

// The command that runs the program: its module name in lower case, "vsprtnsm".
std::string CommandName(const Variant& variant);

// What --help prints: the command line, what the program reads and writes, the options and the
// exit statuses.
std::string HelpText(const Variant& variant);

// What --version prints: "vsprtnsm (Vesperton) 4.0" and a line on the copyright.
std::string VersionText(const Variant& variant);

// Two lines for standard error: "vsprtnsm: <error>" and where to read the usage.
std::string UsageErrorText(const Variant& variant, std::string_view error);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_USAGE_TEXT_H_
