#include "export/bulletin_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesperton {
namespace {

// Cells as "byte/attribute" in hex, lines separated by "|": "C9/0D CD/0D|" for one line.
std::string Spelled(const std::vector<CellLine>& lines) {
  std::string out;
  char cell[8];
  for (const CellLine& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      std::snprintf(cell, sizeof cell, "%s%02X/%02X", i == 0 ? "" : " ", line[i].character,
                    line[i].attribute);
      out += cell;
    }
    out += "|";
  }
  return out;
}

TEST(ReadBulletinCellsTest, CodesColourTheCellsAfterThemAndLineEndsEndLines) {
  struct Case {
    std::string_view bulletin;
    std::string cells;
  };
  const Case cases[] = {
      {"@0D@\xC9\xCD\r\n", "C9/0D CD/0D|"},
      {"a\nb", "61/07|62/07|"},  // grey on black before the first code; a lone LF ends a line
      {"@1e@x@PAUSE@y\r\n@PAUSE@\r\n", "78/1E 79/1E||"},
      {"@8C@!@0A@", "21/8C|"},               // a code at the end colours nothing
      {"@0G@", "40/07 30/07 47/07 40/07|"},  // not a code: four cells
      {"a\rb", "61/07 0D/07 62/07|"},        // a lone CR is a cell
      {"\r\n\r\n", "||"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bulletin)));
    EXPECT_EQ(Spelled(ReadBulletinCells(c.bulletin)), c.cells);
  }
}

TEST(BulletinTitleTest, FirstLineWithMoreThanFrameAndBlanks) {
  struct Case {
    std::string_view bulletin;
    std::string title;
  };
  const Case cases[] = {
      {"@0D@\xC9\xCD\xBB\r\n@0D@\xBA@0F@   WHO CALLED VESPERTON?   @0D@\xBA\r\n",
       "WHO CALLED VESPERTON?"},
      {"\xC9\xCD\xBB\r\n\xBA  \xBA\r\n\xBA A \xB3 B \xBA\r\n", "A \xB3 B"},
      {"\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n@PAUSE@", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bulletin)));
    EXPECT_EQ(BulletinTitle(ReadBulletinCells(c.bulletin)), c.title);
  }
}

}  // namespace
}  // namespace vesperton
