#ifndef VESPERTON_PLATFORM_DOS_NAMES_H_
#define VESPERTON_PLATFORM_DOS_NAMES_H_

#include <optional>
#include <string>
#include <string_view>

namespace vesperton {

// DOS file names on a case-sensitive disk. On Windows, whose disks ignore letter case themselves,
// a name finds its entry as it is.

// The name of an existing entry of `directory` that equals `name` without regard to letter case
// (ASCII a-z/A-Z only); an exact match is preferred; std::nullopt when none. Directory "" means
// ".".
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name);
// Resolves a relative or absolute path component by component without regard to letter case, so
// that "bbs/bull5.BBS" finds an existing "BBS/BULL5.bbs". Components that do not exist are kept as
// given.
std::string ResolvePathIgnoringCase(const std::string& path);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_DOS_NAMES_H_
