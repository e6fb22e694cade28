// Coloured text on Windows: on a console, cells written with the console's cell calls at the
// cursor; anywhere else, the glyphs as UTF-8 text.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/colour_text.h"
#include "platform/console_cells_windows.h"
#include "platform/console_mode.h"
#include "text/cp437.h"

namespace vesperton {
namespace {

// Cells at the cursor. A row filled to the window's edge moves the cursor to the next row at
// once, as a terminal would for the next character; a line that ends right there does not
// move it a second time.
class ConsoleText : public ColourText {
 public:
  ConsoleText(HANDLE console, bool colour, std::uint16_t plainAttribute)
      : console_(console), colour_(colour), plainAttribute_(plainAttribute) {}

  void SetColours(std::uint8_t attribute) override { attribute_ = attribute; }
  void Put(std::uint8_t character) override {
    const ConsoleCell cell = ConsoleCellOf(Cell{character, attribute_}, colour_, plainAttribute_);
    CHAR_INFO out{};
    out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
    out.Attributes = cell.attribute;
    line_.push_back(out);
  }
  void EndLine() override {
    const bool wrapped = WritePending() && wrappedAtEdge_;
    if (!wrapped) NewRow();
    wrappedAtEdge_ = false;
  }
  // The cells carry their colours; the console's own were never changed.
  void ResetColours() override {}
  bool Flush() override {
    WritePending();
    // Whatever others write next starts where the cursor is.
    wrappedAtEdge_ = false;
    if (failed_) errno = EIO;
    return !failed_;
  }

 private:
  // Writes the cells put since the last write from the cursor on; false when it failed.
  bool WritePending() {
    std::size_t done = 0;
    while (!failed_ && done < line_.size()) {
      CONSOLE_SCREEN_BUFFER_INFO info{};
      if (!GetConsoleScreenBufferInfo(console_, &info)) {
        failed_ = true;
        break;
      }
      const COORD at = info.dwCursorPosition;
      const SHORT count = static_cast<SHORT>(std::min<std::size_t>(
          static_cast<std::size_t>(info.dwSize.X - at.X), line_.size() - done));
      SMALL_RECT region{at.X, at.Y, static_cast<SHORT>(at.X + count - 1), at.Y};
      if (!WriteConsoleOutputW(console_, line_.data() + done, COORD{count, 1}, COORD{0, 0},
                               &region)) {
        failed_ = true;
        break;
      }
      done += static_cast<std::size_t>(count);
      if (at.X + count < info.dwSize.X) {
        SetConsoleCursorPosition(console_, COORD{static_cast<SHORT>(at.X + count), at.Y});
        wrappedAtEdge_ = false;
      } else {
        NewRow();
        wrappedAtEdge_ = true;
      }
    }
    line_.clear();
    return !failed_;
  }

  // The console moves the cursor to the next row's start and scrolls when it must.
  void NewRow() {
    DWORD written = 0;
    if (!failed_ && !WriteConsoleW(console_, L"\n", 1, &written, nullptr)) failed_ = true;
  }

  const HANDLE console_;
  const bool colour_;
  const std::uint16_t plainAttribute_;
  std::uint8_t attribute_ = 0x07;
  std::vector<CHAR_INFO> line_;  // put, not yet written
  bool wrappedAtEdge_ = false;   // the last cells filled their row: the cursor is on the next
  bool failed_ = false;
};

// To a file or pipe: the glyphs and line ends alone.
class PlainText : public ColourText {
 public:
  explicit PlainText(int fd) : fd_(fd) {}

  void SetColours(std::uint8_t) override {}
  void Put(std::uint8_t character) override { text_ += Cp437Glyph(character); }
  void EndLine() override { text_ += '\n'; }
  void ResetColours() override {}
  bool Flush() override {
    const bool written = WriteFully(fd_, text_);
    text_.clear();
    return written;
  }

 private:
  const int fd_;
  std::string text_;
};

}  // namespace

std::unique_ptr<ColourText> OpenColourText(int fd, bool colour) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (handle != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(handle, &info)) {
    return std::make_unique<ConsoleText>(handle, colour, info.wAttributes);
  }
  return std::make_unique<PlainText>(fd);
}

}  // namespace vesperton
