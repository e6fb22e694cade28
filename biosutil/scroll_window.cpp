/*
 * Scrolls a rectangle of a Screen's cells up or down, blanks the rows this frees, and writes text
 * into the freed edge row. The blank rows take the attribute of the cell just above and left of
 * the window. LogWindow gathers lines in a ring of one slot per window row. FlushTo then does a
 * single scroll by the number of pending lines and writes them oldest first at the bottom, so many
 * Show calls cost one redraw. Both check the window first, and ScrollRows calls MarkChanged once
 * after all of its cell copies.
 */
#include "biosutil/scroll_window.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "scrnutil/frames.h"
#include "textio/stop_error.h"

namespace vesperton {

namespace {

void CheckWindow(int top, int left, int bottom, int right, const char* place) {
  // Top and left of at least 2 make (top-1, left-1) a row and column of at least 1, which
  // FillAttribute reads. The window must also fit in kRows by kColumns.
  if (top < 2 || left < 2 || bottom < top || right < left || bottom > Screen::kRows ||
      right > Screen::kColumns) {
    throw StopError(kIllegalFunctionCall, place);
  }
}

std::uint8_t FillAttribute(const Screen& screen, int top, int left) {
  // The cell diagonally outside the window's top-left corner gives the attribute for every blanked
  // cell and for the written text.
  return screen.At(top - 1, left - 1).attribute;
}

void CopyRow(Screen& screen, int from_row, int to_row, int left, int right) {
  for (int column = left; column <= right; ++column) {
    screen.At(to_row, column) = screen.At(from_row, column);
  }
}

void BlankRow(Screen& screen, int row, int left, int right, std::uint8_t attribute) {
  for (int column = left; column <= right; ++column) screen.At(row, column) = Cell{' ', attribute};
}

// Moves the window's rows up (direction 1) or down (-1) by `lines`, blanking the freed rows;
// lines outside 1..height-1 blank the whole window.
void ScrollRows(Screen& screen, int top, int left, int bottom, int right, int lines, int direction,
                std::uint8_t fill) {
  const int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  if (direction == 1) {
    for (int row = top; row + lines <= bottom; ++row) {
      CopyRow(screen, row + lines, row, left, right);
    }
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
      BlankRow(screen, row, left, right, fill);
    }
  } else {
    // Copies from the bottom up for the same reason when moving rows down.
    for (int row = bottom; row - lines >= top; --row) {
      CopyRow(screen, row - lines, row, left, right);
    }
    for (int row = top; row < top + lines; ++row) BlankRow(screen, row, left, right, fill);
  }
  screen.MarkChanged();
}

}  // namespace

void ScrollAndShow(Screen& screen, int top, int left, int bottom, int right, int lines,
                   int direction, std::string_view text) {
  // Any other direction is ignored silently, before the window is even checked.
  if (direction != 1 && direction != -1) return;
  CheckWindow(top, left, bottom, right, "ScrollAndShow");
  const std::uint8_t fill = FillAttribute(screen, top, left);
  ScrollRows(screen, top, left, bottom, right, lines, direction, fill);
  // The text goes into the edge row that was freed: the bottom for up, the top for down. When more
  // than one line scrolls, the other freed rows stay blank.
  PutText(screen, text, direction == 1 ? bottom : top, left, fill);
}

LogWindow::LogWindow(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  CheckWindow(top, left, bottom, right, "LogWindow");
  ring_.resize(static_cast<std::size_t>(bottom - top + 1));
  for (std::string& slot : ring_) slot.reserve(static_cast<std::size_t>(right - left + 1));
}

void LogWindow::Show(std::string_view text) {
  assert(text.size() <= static_cast<std::size_t>(right_ - left_ + 1));
  ring_[next_].assign(text);
  next_ = (next_ + 1) % ring_.size();
  // Pending is capped at the height: with more Shows than rows, the ring overwrites lines that
  // would have scrolled off anyway.
  pending_ = std::min(pending_ + 1, ring_.size());
}

void LogWindow::FlushTo(Screen& screen) {
  if (pending_ == 0) return;
  const std::uint8_t fill = FillAttribute(screen, top_, left_);
  ScrollRows(screen, top_, left_, bottom_, right_, static_cast<int>(pending_), 1, fill);
  const std::size_t height = ring_.size();
  // This is the slot of the oldest pending line. Example: height 4, next_ 1, pending 3 gives
  // (1+4-3)%4 = 2, so the rows take slots 2, 3 and 0.
  std::size_t slot = (next_ + height - pending_) % height;
  for (int row = bottom_ - static_cast<int>(pending_) + 1; row <= bottom_; ++row) {
    PutText(screen, ring_[slot], row, left_, fill);
    slot = (slot + 1) % height;
  }
  // Resetting pending makes a second FlushTo without a new Show do nothing.
  pending_ = 0;
}

bool LogWindow::HasPending() const { return pending_ > 0; }

}  // namespace vesperton
