#include "export/ansi_export.h"

#include <gtest/gtest.h>

#include <string>

#include "export/bulletin_cells.h"
#include "testing/ansi_reader.h"
#include "testing/readable_bytes.h"
#include "testing/sample_bulletin.h"

namespace vesperton {
namespace {

TEST(AnsiSgrTest, PcAttributesBecomeBoldBlinkAndTheEightColours) {
  struct Case {
    int attribute;
    std::string sgr;
  };
  const Case cases[] = {
      // clang-format off
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x0D, "\x1b[0;1;35;40m"},  // light magenta: bold magenta, the frame
      {0x0F, "\x1b[0;1;37;40m"},  // white
      {0x0C, "\x1b[0;1;31;40m"},  // PC red 4 is ANSI red 1
      {0x0A, "\x1b[0;1;32;40m"},
      {0x0B, "\x1b[0;1;36;40m"},  // PC cyan 3 is ANSI cyan 6
      {0x0E, "\x1b[0;1;33;40m"},  // yellow is bright brown
      {0x1E, "\x1b[0;1;33;44m"},  // PC blue background 1 is ANSI 4
      {0x46, "\x1b[0;33;41m"},
      {0x8C, "\x1b[0;1;5;31;40m"},  // background from 8 up blinks
      {0xF0, "\x1b[0;5;30;47m"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(AnsiSgr(static_cast<std::uint8_t>(c.attribute)), c.sgr);
  }
}

TEST(SauceRecordTest, FieldsPaddedNumbersLittleEndian) {
  SauceFields fields{"WHO CALLED VESPERTON?", "SYSOP", "", {1992, 1, 1}};
  const std::string expected =
      std::string("SAUCE00") + "WHO CALLED VESPERTON?" + std::string(14, ' ') + "SYSOP" +
      std::string(15, ' ') + std::string(20, ' ') + "19920101" +
      std::string("\x2C\x05\x00\x00", 4) +           // 1324 bytes
      std::string("\x01\x01", 2) +                   // character, ANSi
      std::string("\x50\x00\x11\x00", 4) +           // 80 columns, 17 lines
      std::string(4, '\0') + std::string(2, '\0') +  // TInfo3, TInfo4; no comments, no flags
      "IBM VGA" + std::string(15, '\0');
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(ReadableBytes(SauceRecord(fields, 1324, 80, 17)), ReadableBytes(expected));
}

TEST(SauceRecordTest, LongTextsAreCutToTheirFields) {
  SauceFields fields{std::string(40, 'T'), std::string(25, 'A'), std::string(21, 'G'), {}};
  const std::string record = SauceRecord(fields, 0, 80, 0);
  ASSERT_EQ(record.size(), 128u);
  EXPECT_EQ(record.substr(7, 75),
            std::string(35, 'T') + std::string(20, 'A') + std::string(20, 'G'));
}

TEST(ExportAnsiTest, CodesBecomeSequencesPauseGoesControlsAreDefused) {
  struct Case {
    std::string_view bulletin;
    std::string body;  // everything before the end-of-file byte
    int lines;
  };
  const Case cases[] = {
      {"@0D@\xC9\xCD\xBB\r\n@0E@\r\n@PAUSE@\r\n",
       "\x1b[0;1;35;40m\xC9\xCD\xBB\r\n\x1b[0;1;33;40m\r\n\r\n\x1b[0m", 3},
      {"a\nb", "a\r\nb\x1b[0m", 2},
      {"@0A@\xB0\xDB\xFE\x7F", "\x1b[0;1;32;40m\xB0\xDB\xFE?\x1b[0m", 1},  // DEL too
      {"\x1b[2J\x1A\rX\a", "?[2J??X?\x1b[0m", 1},
      {"@0G@ @pause@", "@0G@ @pause@\x1b[0m", 1},
      {"", "\x1b[0m", 0},
  };
  const SauceFields sauce{"T", "", "", {2024, 3, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bulletin)));
    const std::string exported = ExportAnsi(c.bulletin, sauce);
    ASSERT_EQ(exported.size(), c.body.size() + 1 + 128);
    EXPECT_EQ(ReadableBytes(exported.substr(0, c.body.size())), ReadableBytes(c.body));
    EXPECT_EQ(exported[c.body.size()], '\x1A');
    EXPECT_EQ(exported.substr(c.body.size() + 1),
              SauceRecord(sauce, static_cast<std::uint32_t>(c.body.size()), 80,
                          static_cast<std::uint16_t>(c.lines)));
  }
}

// The title comes from the bulletin, which may be another board's: its control bytes are
// defused as in the body. Bytes from 0x80 up are code page 437 letters and stay.
TEST(ExportAnsiTest, ControlBytesInSauceTextsBecomeQuestionMarks) {
  const SauceFields sauce{"A\x1b[2J\x7F\r\x80", "B\x07", "\x1A\nC", {2024, 3, 14}};
  const std::string record = SauceRecord(sauce, 0, 80, 1);
  ASSERT_EQ(record.size(), 128u);
  EXPECT_EQ(ReadableBytes(record.substr(7, 35)),
            ReadableBytes("A?[2J??\x80" + std::string(27, ' ')));
  EXPECT_EQ(record.substr(42, 20), "B?" + std::string(18, ' '));
  EXPECT_EQ(record.substr(62, 20), "??C" + std::string(17, ' '));
}

// A terminal that knows only what ANSI art viewers know reads the export back: every cell of the
// bulletin comes out with the byte and the colours the host would show.
TEST(ExportAnsiTest, ReadBackThroughATerminalEqualsTheBulletinCellForCell) {
  const std::string bulletin = SampleBulletin();
  const std::vector<CellLine> shown = ReadBulletinCells(bulletin);
  ASSERT_GT(shown.size(), 16u + 10u) << "the day should have rows";

  const SauceFields sauce{BulletinTitle(shown), "SYSOP", "", {1992, 1, 1}};
  const AnsiScreen screen = ReadAnsi(ExportAnsi(bulletin, sauce));
  ASSERT_TRUE(screen.sauce.has_value());
  EXPECT_EQ(screen.sauce->lines, shown.size());
  EXPECT_EQ(screen.sauce->width, 80);
  EXPECT_EQ(screen.sauce->title, "WHO CALLED VESPERTON?");
  EXPECT_EQ(screen.sauce->author, "SYSOP");
  EXPECT_EQ(screen.unknownSequences, 0);
  EXPECT_EQ(screen.lines.size(), shown.size());
  for (std::size_t line = 0; line < shown.size() && line < screen.lines.size(); ++line) {
    SCOPED_TRACE(testing::Message() << "line " << line + 1);
    EXPECT_EQ(screen.lines[line], shown[line]);
  }
  EXPECT_EQ(screen.attributeAtEnd, kStartAttribute) << "the export ends with a reset";
}

}  // namespace
}  // namespace vesperton
