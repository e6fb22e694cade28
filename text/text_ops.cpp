/*
 * Blank trimming and 1-based substring helpers over string_view, plus an ASCII upper-casing pass.
 * The trims and TakeMiddle return views into the caller's text.
 */
#include "text/text_ops.h"

#include <algorithm>

#include "base/stop_error.h"

namespace vesperton {

std::string_view TrimBlanks(std::string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

std::string_view TrimLeadingBlanks(std::string_view text) {
  // Only the byte 0x20 is skipped; an all-blank text gives an empty view.
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TakeMiddle(std::string_view text, int64_t start, int64_t count) {
  if (start < 1 || count < 0) throw StopError(kIllegalFunctionCall, "take middle of text");
  // start is at least 1 here, so the subtraction cannot wrap.
  const uint64_t offset = static_cast<uint64_t>(start) - 1;
  if (offset >= text.size()) return {};
  // substr clips count to what remains, so an int64 maximum count is accepted.
  return text.substr(offset, static_cast<uint64_t>(count));
}

void UpperCaseAscii(std::string* text) {
  std::transform(text->begin(), text->end(), text->begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
}

}  // namespace vesperton
