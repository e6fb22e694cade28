#ifndef VESPERTON_CONSOLE_SCROLL_WINDOW_H_
#define VESPERTON_CONSOLE_SCROLL_WINDOW_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace vesperton {

// The status screen's log window, rows top..bottom and columns left..right: each line shown
// scrolls the window up one row and takes the freed bottom row, in the attribute of the cell
// diagonally above-left of the window (the frame there). Show() only keeps the text; FlushTo()
// brings the screen to exactly the state that scrolling line by line would have given, provided
// nobody else changed the window or the cell above-left of it meanwhile. Show() never allocates.
class LogWindow {
 public:
  // Throws StopError(kIllegalFunctionCall) when top < 2 or left < 2, or when the window is
  // empty or does not fit on the screen.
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

#endif  // VESPERTON_CONSOLE_SCROLL_WINDOW_H_
