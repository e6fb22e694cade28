#ifndef VESPERTON_TESTING_LOCAL_FILE_SYSTEM_H_
#define VESPERTON_TESTING_LOCAL_FILE_SYSTEM_H_

#include "base/file_system.h"

namespace vesperton {

// The file system of the machine the tests run on, the one the programs' entry point picks there:
// for the tests of the layers that may not name the operating system themselves.
FileSystem& LocalFileSystem();

}  // namespace vesperton

#endif  // VESPERTON_TESTING_LOCAL_FILE_SYSTEM_H_
