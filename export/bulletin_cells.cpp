/*
 * Turns a bulletin's bytes into lines of coloured cells, and picks a title line from those cells.
 * ReadBulletinCells scans from left to right. At each position it tries a host colour code, then
 * the pause code, then a line end, and otherwise takes one byte as a cell in the current
 * attribute. BulletinTitle works on its result.
 */
#include "export/bulletin_cells.h"

namespace vesperton {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The single and double box-drawing characters of code page 437, 0xB3 to 0xDA.
bool IsFrameCharacter(std::uint8_t byte) { return byte >= 0xB3 && byte <= 0xDA; }

}  // namespace

int HostColourCodeAt(std::string_view text) {
  if (text.size() < 4 || text[0] != '@' || text[3] != '@') return -1;
  const int background = HexValue(text[1]);
  const int foreground = HexValue(text[2]);
  // Both digits must be hex, so "@0G@" returns -1 and its four bytes become cells; for "@1E@",
  // 1*16+14 gives 0x1E.
  if (background < 0 || foreground < 0) return -1;
  return background * 16 + foreground;
}

std::vector<CellLine> ReadBulletinCells(std::string_view bulletin) {
  std::vector<CellLine> lines;
  CellLine line;
  std::uint8_t attribute = kStartAttribute;
  std::size_t at = 0;
  while (at < bulletin.size()) {
    const std::string_view rest = bulletin.substr(at);
    if (const int code = HostColourCodeAt(rest); code >= 0) {
      attribute = static_cast<std::uint8_t>(code);
      at += 4;
    } else if (rest.starts_with(kPauseCode)) {
      at += kPauseCode.size();
    } else if (rest.starts_with("\r\n") || rest[0] == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF takes two bytes and a lone LF one; a CR with no LF after it falls to the else branch
      // and becomes a cell.
      at += rest[0] == '\n' ? 1 : 2;
    } else {
      line.push_back(Cell{static_cast<std::uint8_t>(rest[0]), attribute});
      at += 1;
    }
  }
  // Only a non-empty last line is added, so "\r\n\r\n" gives two lines, not three, and an empty
  // bulletin gives none.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string BulletinTitle(const std::vector<CellLine>& lines) {
  for (const CellLine& line : lines) {
    std::size_t first = 0;
    std::size_t end = line.size();
    auto isEdge = [](const Cell& cell) {
      return cell.character == ' ' || IsFrameCharacter(cell.character);
    };
    while (first < end && isEdge(line[first])) ++first;
    while (end > first && isEdge(line[end - 1])) --end;
    // A line made only of blanks and frame characters, or an empty one, is skipped; inner frame
    // characters such as 0xB3 stay in the title.
    if (first == end) continue;
    std::string title;
    for (std::size_t i = first; i < end; ++i) title += static_cast<char>(line[i].character);
    return title;
  }
  return "";
}

}  // namespace vesperton
