#ifndef VESPERTON_EXPORT_BULLETIN_CELLS_H_
#define VESPERTON_EXPORT_BULLETIN_CELLS_H_

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/frame_text.h"
#include "console/screen.h"

namespace vesperton {

// The attribute byte of a host colour code "@XY@" at the start of text (X background, Y
// foreground, hex digits of either case; X from 8 up blinks), or -1 when text starts otherwise.
int HostColourCodeAt(std::string_view text);

// A bulletin as the host shows it: lines of cells, each a code page 437 byte in the colours the
// codes before it set. Colour codes and "@PAUSE@" take no cell. CR LF, or a lone LF, ends a
// line; a lone CR is a cell like any other byte. There is one line per line end, and one more
// for cells after the last line end. Before the first code, cells are light grey on black.
using CellLine = std::vector<Cell>;
std::vector<CellLine> ReadBulletinCells(std::string_view bulletin);

// The attribute a terminal starts with and returns to after a reset.
inline constexpr std::uint8_t kStartAttribute = 0x07;

// The text of the first line that holds more than frame characters and blanks, without them:
// "WHO CALLED VESPERTON?" for the programs' bulletins. Code page 437; empty when there is none.
std::string BulletinTitle(const std::vector<CellLine>& lines);

}  // namespace vesperton

#endif  // VESPERTON_EXPORT_BULLETIN_CELLS_H_
