#ifndef VESPERTON_CONSOLE_SHOW_TEXT_H_
#define VESPERTON_CONSOLE_SHOW_TEXT_H_

#include <string_view>

#include "console/screen.h"

namespace vesperton {

// Console output of `text` at `row` in foreground on background; the console keeps those colours.
// column > 0 is the start column; column 0 centres the text on column 40; column < 0 centres it
// on column -column. The text goes through the cursor, so a long text wraps to the next row.
// Throws StopError(kIllegalFunctionCall) before writing anything when row is not 1..25 or the
// start column is not 1..80.
void ShowText(Screen& screen, int row, int column, int foreground, int background,
              std::string_view text);

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_SHOW_TEXT_H_
