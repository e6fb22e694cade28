#include "testing/local_file_system.h"

#include "platform/posix_file_system.h"

namespace vesperton {

FileSystem& LocalFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace vesperton
