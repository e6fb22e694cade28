#include "console/show_text.h"

#include "base/stop_error.h"

namespace vesperton {

namespace {

// long long: centring a text of any length must not overflow before the range check.
long long StartColumn(int column, std::string_view text) {
  if (column > 0) return column;
  const long long centre = column == 0 ? 40 : -static_cast<long long>(column);
  return centre - static_cast<long long>(text.size() / 2);
}

}  // namespace

void ShowText(Screen& screen, int row, int column, int foreground, int background,
              std::string_view text) {
  screen.SetColours(foreground, background);
  const long long start = StartColumn(column, text);
  if (row < 1 || row > Screen::kRows || start < 1 || start > Screen::kColumns) {
    throw StopError(kIllegalFunctionCall, "ShowText");
  }
  screen.MoveCursor(row, static_cast<int>(start));
  screen.WriteAtCursor(text);
}

}  // namespace vesperton
