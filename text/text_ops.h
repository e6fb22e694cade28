#ifndef VESPERTON_TEXT_TEXT_OPS_H_
#define VESPERTON_TEXT_TEXT_OPS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesperton {

// Text helpers the standard library lacks. Positions are 1-based, as the log formats count.

// text without blanks (0x20; tabs stay) at both ends, at the start, or at the end.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeadingBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);

// count bytes of text from 1-based start; fewer when text ends first, none when start is past
// its end. Stops with "Illegal function call" when start < 1 or count < 0.
std::string_view TakeMiddle(std::string_view text, int64_t start, int64_t count);

// Turns a-z into A-Z and leaves every other byte as it is.
void UpperCaseAscii(std::string* text);

}  // namespace vesperton

#endif  // VESPERTON_TEXT_TEXT_OPS_H_
