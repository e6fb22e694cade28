#ifndef VESPERTON_FUZZ_OUTPUT_PROPERTIES_H_
#define VESPERTON_FUZZ_OUTPUT_PROPERTIES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesperton {

// What every output made from outside bytes must hold, as the fuzz targets check it. A broken
// property traps, so that libFuzzer keeps the input.
[[noreturn]] inline void Violation() { __builtin_trap(); }

inline void Require(bool condition) {
  if (!condition) Violation();
}

// No byte below 0x20 and no 0x7F, but those of the line ends `lineEnd` ("\n" or "\r\n").
inline bool HoldsNoControlByte(std::string_view text, std::string_view lineEnd) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at).starts_with(lineEnd)) {
      at += lineEnd.size() - 1;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF.
inline bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::uint32_t point = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else if (lead >= 0x80) {
      return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

// text without each occurrence of the sequences that start with ESC "[" and end with "m": the
// colour changes an output writes of its own.
inline std::string WithoutColourSequences(std::string_view text) {
  std::string rest;
  rest.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at).starts_with("\x1b[")) {
      const std::size_t end = text.find_first_not_of("0123456789;", at + 2);
      if (end != std::string_view::npos && text[end] == 'm') {
        at = end;
        continue;
      }
    }
    rest.push_back(text[at]);
  }
  return rest;
}

}  // namespace vesperton

#endif  // VESPERTON_FUZZ_OUTPUT_PROPERTIES_H_
