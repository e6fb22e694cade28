#ifndef VESPERTON_PROGRAMS_USAGE_TEXT_H_
#define VESPERTON_PROGRAMS_USAGE_TEXT_H_

#include <string>

#include "programs/variant.h"

namespace vesperton {

// The command that runs the program: its module name in lower case, "vsprtnsm".
std::string CommandName(const Variant& variant);

// What --help prints: the command line, what the program reads and writes, the options and the
// exit statuses.
std::string HelpText(const Variant& variant);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_USAGE_TEXT_H_
