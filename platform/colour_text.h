#ifndef VESPERTON_PLATFORM_COLOUR_TEXT_H_
#define VESPERTON_PLATFORM_COLOUR_TEXT_H_

#include <cstdint>
#include <memory>

namespace vesperton {

// Code page 437 text in PC colours, written into the flow of a terminal as a caller's terminal
// shows a bulletin: the viewer's output. On POSIX each character becomes its UTF-8 glyph and
// each colour change its SGR sequence. On a Windows console the text becomes cells, written
// with the console's cell calls at the cursor, which then moves on as after text (a line
// longer than the window goes on in the next row); no console has to understand escape
// sequences, and Wine's prints them as text. On Windows only a console shows colours: to a file
// or pipe the glyphs go out alone.
class ColourText {
 public:
  virtual ~ColourText() = default;

  // The colours of the characters that follow: a PC attribute byte (bit 7 blinks).
  virtual void SetColours(std::uint8_t attribute) = 0;
  virtual void Put(std::uint8_t character) = 0;
  virtual void EndLine() = 0;
  // The terminal's own colours again, for whatever is written after the text.
  virtual void ResetColours() = 0;
  // Shows everything put so far, so that others may write after it. False when the output is
  // gone (errno says why).
  virtual bool Flush() = 0;
};

// The text for the terminal (or file, or pipe) on fd. colour false: the characters alone.
std::unique_ptr<ColourText> OpenColourText(int fd, bool colour);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_COLOUR_TEXT_H_
