#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos_names.h"

namespace vesperton {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(char a, char b) { return AsciiLower(a) == AsciiLower(b); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameIgnoringCase);
}

// "", "." and ".." name no entry to look up: they are kept as written.
bool IsPlainComponent(std::string_view component) {
  return !component.empty() && component != "." && component != "..";
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::optional<std::string> found;
  for (fs::directory_iterator it(directory.empty() ? "." : directory, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string entryName = it->path().filename().string();
    if (entryName == name) return entryName;
    // Of several names differing only in case, take the least so the choice does not depend
    // on the order the disk lists them in.
    if (EqualsIgnoringCase(entryName, name) && (!found || entryName < *found)) {
      found = entryName;
    }
  }
  return found;
}

std::string ResolvePathIgnoringCase(const std::string& path) {
  std::string resolved;
  bool exists = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view component =
        std::string_view(path).substr(start, slash == std::string::npos ? slash : slash - start);
    std::optional<std::string> entry;
    if (exists && IsPlainComponent(component)) {
      entry = FindEntryIgnoringCase(resolved, component);
      exists = entry.has_value();
    }
    resolved += entry ? *entry : std::string(component);
    if (slash == std::string::npos) return resolved;
    resolved += '/';
    start = slash + 1;
  }
}

}  // namespace vesperton
