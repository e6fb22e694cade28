#ifndef VESPERTON_TESTING_READ_AHEAD_CHECK_H_
#define VESPERTON_TESTING_READ_AHEAD_CHECK_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_system.h"

namespace vesperton {

// What ReadAnnouncingEveryOther read, and what the afterRead calls saw.
struct ReadAheadOutcome {
  std::string bytes;
  std::string seenAfterReads;
  int afterReads = 0;
};

// Reads the whole of file in blocks of `block` bytes, announcing every other read: the announced
// reads must give what plain reads would, and afterRead must see the bytes already in place.
inline ReadAheadOutcome ReadAnnouncingEveryOther(InputFile& file, std::size_t block) {
  ReadAheadOutcome outcome;
  std::vector<char> into(block);
  for (int read = 0;; ++read) {
    if (read % 2 == 1) {
      file.ReadAhead(into.data(), block, [&](std::size_t count) {
        outcome.seenAfterReads.append(into.data(), count);
        ++outcome.afterReads;
      });
    }
    std::error_code error;
    const std::size_t count = file.Read(into.data(), block, &error);
    EXPECT_FALSE(error) << error.message();
    if (count == 0 || error) return outcome;
    outcome.bytes.append(into.data(), count);
  }
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_READ_AHEAD_CHECK_H_
