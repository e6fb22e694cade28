#include "console/scroll_window.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "base/stop_error.h"

namespace vesperton {

namespace {

void CheckWindow(int top, int left, int bottom, int right, const char* place) {
  if (top < 2 || left < 2 || bottom < top || right < left || bottom > Screen::kRows ||
      right > Screen::kColumns) {
    throw StopError(kIllegalFunctionCall, place);
  }
}

std::uint8_t FillAttribute(const Screen& screen, int top, int left) {
  return screen.At(top - 1, left - 1).attribute;
}

void CopyRow(Screen& screen, int fromRow, int toRow, int left, int right) {
  const Cell* from = &screen.At(fromRow, left);
  std::copy(from, from + (right - left + 1), &screen.At(toRow, left));
}

// Columns left..right of the row: the text, then blanks, all in the attribute fill. A text
// wider than that is cut rather than let run past the screen's last cell.
void WriteRow(Screen& screen, int row, int left, int right, std::string_view text,
              std::uint8_t fill) {
  Cell* cell = &screen.At(row, left);
  Cell* const end = &screen.At(row, right) + 1;
  for (char byte : text.substr(0, static_cast<std::size_t>(end - cell))) {
    *cell++ = Cell{static_cast<std::uint8_t>(byte), fill};
  }
  std::fill(cell, end, Cell{' ', fill});
}

}  // namespace

LogWindow::LogWindow(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  CheckWindow(top, left, bottom, right, "LogWindow");
  ring_.resize(static_cast<std::size_t>(bottom - top + 1));
  for (std::string& slot : ring_) slot.reserve(static_cast<std::size_t>(right - left + 1));
}

void LogWindow::Show(std::string_view text) {
  assert(text.size() <= static_cast<std::size_t>(right_ - left_ + 1));
  ring_[next_].assign(text);
  if (++next_ == ring_.size()) next_ = 0;
  if (pending_ < ring_.size()) ++pending_;
}

// Scrolling blanks the freed rows and the texts then cover their start: the same cells come
// from writing each freed row once, its text and then blanks.
void LogWindow::FlushTo(Screen& screen) {
  if (pending_ == 0) return;
  const std::uint8_t fill = FillAttribute(screen, top_, left_);
  const int freed = static_cast<int>(pending_);
  for (int row = top_; row + freed <= bottom_; ++row) {
    CopyRow(screen, row + freed, row, left_, right_);
  }
  const std::size_t height = ring_.size();
  std::size_t slot = next_ >= pending_ ? next_ - pending_ : next_ + height - pending_;
  for (int row = bottom_ - freed + 1; row <= bottom_; ++row) {
    WriteRow(screen, row, left_, right_, ring_[slot], fill);
    if (++slot == height) slot = 0;
  }
  screen.MarkChanged();
  pending_ = 0;
}

bool LogWindow::HasPending() const { return pending_ > 0; }

}  // namespace vesperton
