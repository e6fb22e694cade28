#ifndef VESPERTON_PLATFORM_NATIVE_FILE_SYSTEM_H_
#define VESPERTON_PLATFORM_NATIVE_FILE_SYSTEM_H_

#include <memory>

#include "base/file_system.h"

namespace vesperton {

// The file system of the system the programs are built for: the POSIX one or the Windows one,
// whichever implementation the build links. The entry points take it from here, so that they
// never name the system themselves.
std::unique_ptr<FileSystem> NewNativeFileSystem();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_NATIVE_FILE_SYSTEM_H_
