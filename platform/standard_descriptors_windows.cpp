#include <io.h>

#include <cstdio>

#include "platform/standard_descriptors.h"

namespace vesperton {

void OpenNullOnClosedStandardDescriptors() {
  const struct {
    std::FILE* stream;
    const char* mode;
  } kStandard[] = {{stdin, "rb"}, {stdout, "wb"}, {stderr, "wb"}};
  for (int fd = 0; fd < 3; ++fd) {
    // -1: closed; -2: never given a handle (a program started without a console).
    if (_get_osfhandle(fd) >= 0) continue;
    (void)std::freopen("NUL", kStandard[fd].mode, kStandard[fd].stream);
  }
}

}  // namespace vesperton
