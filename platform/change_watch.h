#ifndef VESPERTON_PLATFORM_CHANGE_WATCH_H_
#define VESPERTON_PLATFORM_CHANGE_WATCH_H_

#include <memory>
#include <string>

#include "base/file_system.h"

namespace vesperton {

// The system's own watch on the file at path and its directory (see ChangeWatch): Linux's
// inotify, a directory change notification on Windows. Changes to other files in the directory
// do not end a wait. Where the system cannot notify (no notification to be had, a network file
// system), the watch waits a second at a time. A stop signal ends a wait at once, also one that
// came just before it began.
std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string& path);

// NewChangeWatch, made to wait a second at a time as it does on a network file system when
// useNotification is false: tests reach that way of waiting on any disk.
std::unique_ptr<ChangeWatch> TEST_NewChangeWatch(const std::string& path, bool useNotification);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_CHANGE_WATCH_H_
