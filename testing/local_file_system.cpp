/*
 * Hands out one native file system, made on first use and kept for the rest of the run.
 */
#include "testing/local_file_system.h"

#include "platform/native_file_system.h"

namespace vesperton {

FileSystem& LocalFileSystem() {
  static const std::unique_ptr<FileSystem> files = NewNativeFileSystem();
  return *files;
}

}  // namespace vesperton
