#ifndef VESPERTON_TESTING_ANSI_READER_H_
#define VESPERTON_TESTING_ANSI_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace vesperton {

// The SAUCE record at the end of an ANSI file, its texts without their padding.
struct SauceInfo {
  std::string title;
  std::string author;
  std::string group;
  std::string date;
  std::uint32_t fileSize = 0;
  int dataType = 0;
  int fileType = 0;
  int width = 0;
  std::size_t lines = 0;
  int flags = 0;
  std::string font;
};

// What an ANSI art viewer makes of a file: the lines of cells (code page 437 byte and PC
// attribute) it shows, as the screen model holds them.
struct AnsiScreen {
  std::vector<std::vector<Cell>> lines;  // one per line end, one more for cells after the last
  std::optional<SauceInfo> sauce;
  std::size_t bodySize = 0;  // the bytes before the end-of-file byte
  std::uint8_t attributeAtEnd = 0x07;
  int unknownSequences = 0;  // escape sequences other than SGR, or SGR parameters not known
};

// Reads a file the way the ANSI viewers of the BBS world do, written apart from the exporter:
// the text ends at the first 0x1A; ESC [ ... m sets colours (0 reset, 1 bold = bright
// foreground, 5 blink, 22, 25, 30-37, 39, 40-47, 49, 90-97); CR returns to the line's start,
// LF starts the next line; every other byte is a cell.
AnsiScreen ReadAnsi(std::string_view file);

}  // namespace vesperton

#endif  // VESPERTON_TESTING_ANSI_READER_H_
