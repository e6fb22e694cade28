#include "text/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vesperton {
namespace {

TEST(Cp437Test, GlyphsOfKnownBytes) {
  struct Case {
    int byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "},
      {0x01, "\xE2\x98\xBA"},  // U+263A white smiling face
      {0x02, "\xE2\x98\xBB"},  // U+263B black smiling face
      {0x03, "♥"},
      {0x07, "\xE2\x80\xA2"},  // U+2022 bullet
      {0x0A, "◙"},
      {0x0D, "♪"},
      {0x10, "►"},
      {0x13, "‼"},
      {0x14, "\xC2\xB6"},  // U+00B6 pilcrow
      {0x1A, "→"},
      {0x1B, "\xE2\x86\x90"},  // U+2190 leftwards arrow
      {0x1F, "▼"},
      {0x20, " "},
      {0x41, "A"},
      {0x7E, "~"},
      {0x7F, "\xE2\x8C\x82"},  // U+2302 house
      {0x80, "\xC3\x87"},      // U+00C7 C cedilla
      {0x81, "ü"},
      {0x9B, "¢"},
      {0x9E, "\xE2\x82\xA7"},  // U+20A7 peseta sign
      {0x9F, "ƒ"},
      {0xA8, "¿"},
      {0xA9, "⌐"},
      {0xB0, "\xE2\x96\x91"},  // U+2591 light shade
      {0xB3, "│"},
      {0xB6, "╢"},
      {0xBA, "\xE2\x95\x91"},  // U+2551 double vertical
      {0xBB, "╗"},
      {0xBC, "╝"},
      {0xC4, "─"},
      {0xC7, "╟"},
      {0xC8, "╚"},
      {0xC9, "\xE2\x95\x94"},  // U+2554 double down and right
      {0xCD, "\xE2\x95\x90"},  // U+2550 double horizontal
      {0xDB, "█"},
      {0xDF, "▀"},
      {0xE0, "α"},
      {0xE1, "ß"},
      {0xE6, "µ"},
      {0xEC, "∞"},
      {0xF0, "≡"},
      {0xF8, "°"},
      {0xFA, "·"},
      {0xFC, "ⁿ"},
      {0xFE, "■"},
      {0xFF, "\xC2\xA0"},  // U+00A0 no-break space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << c.byte);
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(c.byte)), c.utf8);
  }
}

TEST(Cp437Test, NoGlyphCarriesAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    ASSERT_FALSE(glyph.empty());
    for (char c : glyph) {
      const auto unit = static_cast<unsigned char>(c);
      EXPECT_GE(unit, 0x20);
      EXPECT_NE(unit, 0x7F);
    }
  }
}

// A slip in the table usually repeats a neighbour's code point; only 0x00 and 0x20 share a glyph.
TEST(Cp437Test, EveryByteButNulHasItsOwnGlyph) {
  std::map<std::string, int> firstByteOfGlyph;
  for (int byte = 1; byte < 256; ++byte) {
    std::string glyph(Cp437Glyph(static_cast<std::uint8_t>(byte)));
    auto [it, inserted] = firstByteOfGlyph.emplace(glyph, byte);
    EXPECT_TRUE(inserted) << "bytes 0x" << std::hex << it->second << " and 0x" << byte
                          << " both show " << glyph;
  }
}

// The console takes UTF-16 units: each must be the very glyph the UTF-8 spells.
TEST(Cp437Test, CodePointIsTheGlyphsCharacter) {
  struct Case {
    int byte;
    char16_t codePoint;
  };
  const Case cases[] = {
      {0x00, u' '},      {0x41, u'A'},      {0x03, u'\x2665'}, {0x1B, u'\x2190'},
      {0x7F, u'\x2302'}, {0xC9, u'\x2554'}, {0xFF, u'\x00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << c.byte);
    EXPECT_EQ(Cp437CodePoint(static_cast<std::uint8_t>(c.byte)), c.codePoint);
  }
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    const auto lead = static_cast<unsigned char>(glyph[0]);
    char32_t decoded = glyph.size() == 1 ? lead : glyph.size() == 2 ? lead & 0x1F : lead & 0x0F;
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      decoded = (decoded << 6) | (static_cast<unsigned char>(glyph[i]) & 0x3F);
    }
    EXPECT_EQ(static_cast<char32_t>(Cp437CodePoint(static_cast<std::uint8_t>(byte))), decoded);
  }
}

TEST(Cp437Test, TextConvertsByteByByte) {
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Hi\x1B[2J"), "╔═╗ Hi←[2J");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("a\0b", 3)), "a b");
}

}  // namespace
}  // namespace vesperton
