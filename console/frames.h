#ifndef VESPERTON_CONSOLE_FRAMES_H_
#define VESPERTON_CONSOLE_FRAMES_H_

#include <string_view>

#include "console/screen.h"

namespace vesperton {

// These write straight into the cells: the cursor and the console colours stay as they are.

// Stores `text` in consecutive cells from (row, column) with `attribute`; past column 80 it goes
// on at column 1 of the next row. Cells that fall outside the screen are skipped.
void PutText(Screen& screen, std::string_view text, int row, int column, int attribute);

// Draws a frame from (top, left) to (bottom, right) in foreground (0 to 15) on background.
// Style 1 double, 2 double horizontal / single vertical, 3 single horizontal / double vertical,
// 4 single. A non-empty title goes on the top edge from column left + 3.
// Throws StopError(kIllegalFunctionCall) before drawing anything for a style outside 1..4 or a
// frame with right - left < 1.
void DrawBox(Screen& screen, int top, int left, int bottom, int right, int style, int foreground,
             int background, std::string_view title);

// Draws a dividing line whose ends join a frame: styles 1 to 4 horizontal along row `top` from
// column left to right (1 double/double, 2 double/single, 3 single/double, 4 single/single for
// the line/the frame), styles 5 to 8 vertical down column `left` from row top to bottom
// (5 double/double, 6 double/single, 7 single/double, 8 single/single).
// Throws StopError(kIllegalFunctionCall) for a style outside 1..8, or right < left when
// horizontal, before drawing anything.
void DrawRule(Screen& screen, int top, int left, int bottom, int right, int style, int foreground,
              int background);

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_FRAMES_H_
