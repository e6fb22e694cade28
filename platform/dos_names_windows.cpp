#include <windows.h>

#include "platform/dos_names.h"

namespace vesperton {

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
  if (name.empty() || name.find_first_of(std::string_view("*?\0", 3)) != std::string::npos) {
    return std::nullopt;
  }
  const std::string path =
      (directory.empty() ? std::string(".") : directory) + "/" + std::string(name);
  WIN32_FIND_DATAA entry{};
  const HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return std::string(entry.cFileName);
}

// The file system ignores letter case already: every name finds its entry as it is.
std::string ResolvePathIgnoringCase(const std::string& path) { return path; }

}  // namespace vesperton
