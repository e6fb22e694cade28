/*
 * Byte-level checks on produced text: the first control byte outside the allowed line ends, and
 * UTF-8 validity, checked by decoding every sequence.
 */
#include "testing/text_checks.h"

#include <cstdint>

namespace vesperton {

std::size_t FirstControlByte(std::string_view text, std::string_view lineEnd) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // A matching line end is skipped whole, so a lone CR or LF is still reported; with "\r\n",
    // "a\r\nb\n" gives 4.
    if (text.substr(at).starts_with(lineEnd)) {
      at += lineEnd.size() - 1;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return at;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to
    // 0, below 0x800, so it is rejected as overlong.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace vesperton
