#ifndef VESPERTON_TESTING_TEXT_CHECKS_H_
#define VESPERTON_TESTING_TEXT_CHECKS_H_

#include <cstddef>
#include <string_view>

namespace vesperton {

// The first byte below 0x20 or 0x7F in text other than the line ends allowed, as its offset;
// npos when there is none. `lineEnd` is "\n" or "\r\n".
std::size_t FirstControlByte(std::string_view text, std::string_view lineEnd);

// Whether text is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace vesperton

#endif  // VESPERTON_TESTING_TEXT_CHECKS_H_
