#ifndef VESPERTON_PROGRAMS_TOOL_MAIN_H_
#define VESPERTON_PROGRAMS_TOOL_MAIN_H_

#include <string_view>

namespace vesperton {

// The entry of the viewer and the report: a standard descriptor the tool was started without is
// opened on the null device first, then run(argc, argv) gives the exit status. Running out of
// memory stops the tool with "<command>: Out of memory" on standard error and status 1.
int ToolMain(std::string_view command, int (*run)(int argc, char** argv), int argc, char** argv);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_TOOL_MAIN_H_
