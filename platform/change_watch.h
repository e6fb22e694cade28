#ifndef VESPERTON_PLATFORM_CHANGE_WATCH_H_
#define VESPERTON_PLATFORM_CHANGE_WATCH_H_

#include <memory>
#include <string>

#include "base/file_system.h"

namespace vesperton {

// The system's own watch on the file at path and its directory (see ChangeWatch).
std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string& path);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_CHANGE_WATCH_H_
