/*
 * Gives each tool one guarded entry. Descriptor setup happens before run, and only std::bad_alloc
 * is caught; any other exception leaves ToolMain unhandled.
 */
#include "programs/tool_main.h"

#include <cstdio>
#include <new>

#include "platform/standard_descriptors.h"

namespace vesperton {

int ToolMain(std::string_view command, int (*run)(int argc, char** argv), int argc, char** argv) {
  OpenNullOnClosedStandardDescriptors();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // %.*s prints exactly command.size() bytes, since a string_view need not end in a NUL.
    std::fprintf(stderr, "%.*s: Out of memory\n", static_cast<int>(command.size()), command.data());
    return 1;
  }
}

}  // namespace vesperton
