/*
 * Writes each cell line's glyphs as UTF-8, drops blanks at its end, and ends every line with a
 * newline.
 */
#include "export/text_export.h"

#include "export/bulletin_cells.h"
#include "text/cp437.h"

namespace vesperton {

std::string ExportText(std::string_view bulletin) {
  std::string out;
  for (const CellLine& line : ReadBulletinCells(bulletin)) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1].character == ' ') --end;
    for (std::size_t i = 0; i < end; ++i) out += Cp437Glyph(line[i].character);
    out += '\n';
  }
  return out;
}

}  // namespace vesperton
