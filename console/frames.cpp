/*
 * Writes text, frames and dividing lines straight into a Screen's cells. PutText does all the
 * writing: it maps (row, column) to one linear cell index and wraps or drops characters from
 * there. DrawBox and DrawRule pick their characters from the two lookup tables by WeightIndex,
 * pack the colours into one attribute with FrameAttribute, and draw through PutText. A frame or
 * line too narrow to draw raises StopError before any cell changes.
 */
#include "console/frames.h"

#include <cstdint>
#include <string>

#include "base/stop_error.h"

namespace vesperton {

namespace {

struct BoxChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// By the weights of the horizontal and the vertical edges: double/double, double/single,
// single/double, single/single.
constexpr BoxChars kBoxChars[] = {
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
};

struct RuleChars {
  char line, firstEnd, secondEnd;
};

// Across, then down; each by the weights of the line and the frame: double/double,
// double/single, single/double, single/single.
constexpr RuleChars kRuleChars[] = {
    {'\xCD', '\xCC', '\xB9'}, {'\xCD', '\xC6', '\xB5'}, {'\xC4', '\xC7', '\xB6'},
    {'\xC4', '\xC3', '\xB4'}, {'\xBA', '\xCB', '\xCA'}, {'\xBA', '\xD2', '\xD0'},
    {'\xB3', '\xD1', '\xCF'}, {'\xB3', '\xC2', '\xC1'},
};

int FrameAttribute(FrameColours colours) {
  // Background in the high nibble with its bright bit dropped, foreground in the low one:
  // foreground 7 on background 4 gives 4 * 16 + 7 = 0x47, and background 9 counts as 1.
  return (colours.background & 7) * 16 + colours.foreground;
}

// 0 to 3 for a pair of weights, double before single, the first weight counting most.
int WeightIndex(LineWeight first, LineWeight second) {
  // Double/double gives 0, double/single 1, single/double 2 and single/single 3, the row order of
  // both tables.
  return (first == LineWeight::Single ? 2 : 0) + (second == LineWeight::Single ? 1 : 0);
}

// A run of `count` copies of `fill`; none for a count below one.
std::string Run(int count, char fill) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), fill) : std::string();
}

void DrawFrame(Screen& screen, CellRect area, const BoxChars& chars, int attribute) {
  const auto [top, left, bottom, right] = area;
  // The number of columns between the corners: left 2 and right 79 give 76.
  const int inside = right - left - 1;
  const std::string horizontal = Run(inside, chars.horizontal);
  PutText(screen, chars.topLeft + horizontal + chars.topRight, top, left, attribute);
  const std::string middle = chars.vertical + Run(inside, ' ') + chars.vertical;
  // Side rows are filled with spaces, so a box clears whatever was inside it.
  for (int row = top + 1; row <= bottom - 1; ++row) PutText(screen, middle, row, left, attribute);
  PutText(screen, chars.bottomLeft + horizontal + chars.bottomRight, bottom, left, attribute);
}

}  // namespace

void PutText(Screen& screen, std::string_view text, int row, int column, int attribute) {
  if (text.empty()) return;
  constexpr long long kCells = Screen::kRows * Screen::kColumns;
  // The index counts from 0 row by row, so a column past the last or below 1 carries into a
  // neighbouring row: row 3, column 0 lands on row 2, column 80.
  const long long first = (static_cast<long long>(row) - 1) * Screen::kColumns + (column - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long index = first + static_cast<long long>(i);
    // Each character is tested alone, so text starting before the screen still writes its later
    // characters: "abcd" at row 1, column -2 writes only 'd', at (1,1).
    if (index < 0 || index >= kCells) continue;
    const int cellRow = static_cast<int>(index / Screen::kColumns) + 1;
    const int cellColumn = static_cast<int>(index % Screen::kColumns) + 1;
    screen.At(cellRow, cellColumn) =
        Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(attribute)};
  }
  // Marked even when every character fell off the screen.
  screen.MarkChanged();
}

void DrawBox(Screen& screen, CellRect area, BoxStyle style, FrameColours colours,
             std::string_view title) {
  // right - left < 1 means fewer than two columns, too few for two corners; checked before any
  // cell is written.
  if (area.right - area.left < 1) throw StopError(kIllegalFunctionCall, "DrawBox");
  const int attribute = FrameAttribute(colours);
  DrawFrame(screen, area, kBoxChars[WeightIndex(style.horizontal, style.vertical)], attribute);
  // The title overwrites the top edge and is not cut at the frame, so a long one runs past the
  // right corner.
  if (!title.empty()) PutText(screen, title, area.top, area.left + 3, attribute);
}

void DrawRule(Screen& screen, CellRect line, RuleStyle style, FrameColours colours) {
  const bool down = style.direction == RuleDirection::Down;
  if (!down && line.right < line.left) throw StopError(kIllegalFunctionCall, "DrawRule");
  // Down rules use the second half of kRuleChars, entries 4 to 7.
  const RuleChars& chars = kRuleChars[(down ? 4 : 0) + WeightIndex(style.line, style.frame)];
  const int attribute = FrameAttribute(colours);
  if (down) {
    for (int row = line.top + 1; row <= line.bottom - 1; ++row) {
      PutText(screen, std::string_view(&chars.line, 1), row, line.left, attribute);
    }
    PutText(screen, std::string_view(&chars.firstEnd, 1), line.top, line.left, attribute);
    PutText(screen, std::string_view(&chars.secondEnd, 1), line.bottom, line.left, attribute);
  } else {
    // The line covers right - left cells from left, then the ends go over its first cell and at
    // right; with left equal to right only the second end remains.
    PutText(screen, Run(line.right - line.left, chars.line), line.top, line.left, attribute);
    PutText(screen, std::string_view(&chars.firstEnd, 1), line.top, line.left, attribute);
    PutText(screen, std::string_view(&chars.secondEnd, 1), line.top, line.right, attribute);
  }
}

}  // namespace vesperton
