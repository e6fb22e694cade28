#ifndef VESPERTON_SCRNUTIL_SCROLL_WINDOW_H_
#define VESPERTON_SCRNUTIL_SCROLL_WINDOW_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scrnutil/screen.h"

namespace vesperton {

// Scrolls the window rows top..bottom, columns left..right, by `lines` rows: up for direction 1
// (text then goes on the bottom row), down for -1 (text on the top row). lines outside
// 1..height-1 blank the whole window. Freed rows and the text take the attribute of the cell
// diagonally above-left of the window (the frame there). The text is not cut at the window's
// edge. Any other direction changes nothing. Leaves cursor and console colours alone.
// Throws StopError(kIllegalFunctionCall) when top < 2 or left < 2, or when the window is empty
// or does not fit on the screen.
void ScrollAndShow(Screen& screen, int top, int left, int bottom, int right, int lines,
                   int direction, std::string_view text);

// The log window: ScrollAndShow(top, left, bottom, right, 1, 1, text) over and over, without
// moving cells on every line. Show() only keeps the text; FlushTo() brings the screen to exactly
// the state the same sequence of ScrollAndShow calls would have given, provided nobody else
// changed the window or the cell above-left of it meanwhile. Show() never allocates.
class LogWindow {
 public:
  // Throws as ScrollAndShow would for the same window.
  LogWindow(int top, int left, int bottom, int right);
  // REQUIRES: text.size() <= right - left + 1.
  void Show(std::string_view text);
  // One scroll by min(pending, height) rows, then the pending texts.
  void FlushTo(Screen& screen);
  bool HasPending() const;

 private:
  int top_;
  int left_;
  int bottom_;
  int right_;
  // The last `height` texts; next_ is where the next one goes.
  std::vector<std::string> ring_;
  std::size_t next_ = 0;
  // Texts shown since the last flush, counted up to the height (older ones scroll out anyway).
  std::size_t pending_ = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_SCRNUTIL_SCROLL_WINDOW_H_
