#ifndef VESPERTON_PLATFORM_FILE_EXISTS_H_
#define VESPERTON_PLATFORM_FILE_EXISTS_H_

#include <string>

namespace vesperton {

// Whether a directory entry of any kind (file, directory, hidden dot file) answers to
// `fileName`, the way DOS would see it: letter case does not matter in any component.
// False for an empty name or a directory that is missing or unreadable; never throws.
// With no file handle free, only the exact name (letter case included) is found.
bool FileExists(const std::string& fileName);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_FILE_EXISTS_H_
