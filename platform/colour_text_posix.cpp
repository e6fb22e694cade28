// Coloured text on POSIX: UTF-8 glyphs and SGR sequences, as an ANSI terminal takes them.
#include <string>

#include "platform/colour_text.h"
#include "platform/console_mode.h"
#include "platform/terminal_display.h"
#include "text/cp437.h"

namespace vesperton {
namespace {

// Collects glyphs and sequences in one string; nothing reaches fd until Flush.
class SgrText : public ColourText {
 public:
  SgrText(int fd, bool colour) : fd_(fd), colour_(colour) {}

  void SetColours(std::uint8_t attribute) override {
    // Without colour the attribute is dropped, so only glyphs and line ends go out.
    if (colour_) text_ += SgrForAttribute(attribute);
  }
  void Put(std::uint8_t character) override { text_ += Cp437Glyph(character); }
  void EndLine() override { text_ += '\n'; }
  void ResetColours() override {
    if (colour_) text_ += "\x1b[0m";
  }
  bool Flush() override {
    // The text is cleared even when the write fails, so a later Flush does not send it again.
    const bool written = WriteFully(fd_, text_);
    text_.clear();
    return written;
  }

 private:
  const int fd_;
  const bool colour_;
  std::string text_;
};

}  // namespace

std::unique_ptr<ColourText> OpenColourText(int fd, bool colour) {
  return std::make_unique<SgrText>(fd, colour);
}

}  // namespace vesperton
