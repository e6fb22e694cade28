#ifndef VESPERTON_FUZZ_OUTPUT_PROPERTIES_H_
#define VESPERTON_FUZZ_OUTPUT_PROPERTIES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "testing/text_checks.h"

namespace vesperton {

// What every output made from outside bytes must hold, as the fuzz targets check it. A broken
// property traps, so that libFuzzer keeps the input.
[[noreturn]] inline void Violation() { __builtin_trap(); }

inline void Require(bool condition) {
  if (!condition) Violation();
}

// No byte below 0x20 and no 0x7F, but those of the line ends `lineEnd` ("\n" or "\r\n").
// IsValidUtf8 comes with FirstControlByte from the test support.
inline bool HoldsNoControlByte(std::string_view text, std::string_view lineEnd) {
  return FirstControlByte(text, lineEnd) == std::string_view::npos;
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
