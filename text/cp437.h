#ifndef VESPERTON_TEXT_CP437_H_
#define VESPERTON_TEXT_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vesperton {

// The UTF-8 of the glyph a PC shows for a code page 437 byte. The control range has its
// picture glyphs too (0x01 smiley, 0x1B left arrow, ...), so no byte of a log line can reach a
// terminal as a control code. Never empty; contains no byte below 0x20 and no 0x7F.
std::string_view Cp437Glyph(std::uint8_t byte);

// The Unicode code point of the same glyph, for systems that take characters as UTF-16: every
// glyph is one UTF-16 unit.
char16_t Cp437CodePoint(std::uint8_t byte);

// Every byte of `bytes` as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace vesperton

#endif  // VESPERTON_TEXT_CP437_H_
