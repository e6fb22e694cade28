#include <windows.h>

#include "platform/file_exists.h"

namespace vesperton {

// Windows itself looks names up without regard to letter case, as DOS did.
bool FileExists(const std::string& fileName) {
  if (fileName.empty()) return false;
  // No patterns, as on every system; and a NUL would cut the name short.
  if (fileName.find_first_of(std::string_view("*?\0", 3)) != std::string::npos) return false;
  return GetFileAttributesA(fileName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace vesperton
