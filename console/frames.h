#ifndef VESPERTON_CONSOLE_FRAMES_H_
#define VESPERTON_CONSOLE_FRAMES_H_

#include <string_view>

#include "console/screen.h"

namespace vesperton {

// These write straight into the cells: the cursor and the console colours stay as they are.

// Stores `text` in consecutive cells from (row, column) with `attribute`; past column 80 it goes
// on at column 1 of the next row. Cells that fall outside the screen are skipped.
void PutText(Screen& screen, std::string_view text, int row, int column, int attribute);

// A block of cells, rows and columns counted from 1, its edges included.
struct CellRect {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
};

enum class LineWeight { Single, Double };

// A frame's edges: the horizontal ones (top and bottom) and the vertical ones (the sides).
struct BoxStyle {
  LineWeight horizontal = LineWeight::Double;
  LineWeight vertical = LineWeight::Double;
};

enum class RuleDirection { Across, Down };

// A dividing line: its direction, its own weight, and the weight of the frame edges its ends
// join.
struct RuleStyle {
  RuleDirection direction = RuleDirection::Across;
  LineWeight line = LineWeight::Double;
  LineWeight frame = LineWeight::Double;
};

// Colour numbers: foreground 0 to 15, background 0 to 7 (higher ones lose their bright bit).
struct FrameColours {
  int foreground = 7;
  int background = 0;
};

// Draws a frame around area. A non-empty title goes on the top edge from column left + 3.
// Throws StopError(kIllegalFunctionCall) before drawing anything for a frame narrower than two
// columns (right - left < 1).
void DrawBox(Screen& screen, CellRect area, BoxStyle style, FrameColours colours,
             std::string_view title);

// Draws a dividing line whose ends join a frame: across, along row line.top from column
// line.left to line.right; down, along column line.left from row line.top to line.bottom.
// Throws StopError(kIllegalFunctionCall) for a line across with right < left, before drawing
// anything.
void DrawRule(Screen& screen, CellRect line, RuleStyle style, FrameColours colours);

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_FRAMES_H_
