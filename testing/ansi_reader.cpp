/*
 * Turns an ANSI art file into the screen an old viewer would show. ReadSauce takes the metadata
 * record from the last 128 bytes. ReadAnsi walks the bytes before the first 0x1A and hands each
 * ESC [ ... m body to a Terminal, which tracks bold, blink and both colours. Every other byte
 * becomes a cell stamped with the Terminal's current attribute, CR and LF only move the write
 * position, and anything not understood is counted in unknownSequences rather than stopping the
 * read.
 */
#include "testing/ansi_reader.h"

#include <cstdlib>

namespace vesperton {
namespace {

// ANSI colour number to PC colour number.
constexpr int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Drops trailing spaces and NUL bytes only; leading padding stays.
std::string Unpadded(std::string_view field) {
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  return std::string(field.substr(0, end));
}

// Reads the bytes as a little-endian number by walking from the last byte to the first: {0x50,
// 0x00} gives 80.
unsigned Little(std::string_view bytes) {
  unsigned value = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[i - 1]);
  }
  return value;
}

std::optional<SauceInfo> ReadSauce(std::string_view file) {
  // A file shorter than the record cannot hold one.
  if (file.size() < 128) return std::nullopt;
  const std::string_view record = file.substr(file.size() - 128);
  if (!record.starts_with("SAUCE00")) return std::nullopt;
  SauceInfo sauce;
  sauce.title = Unpadded(record.substr(7, 35));
  sauce.author = Unpadded(record.substr(42, 20));
  sauce.group = Unpadded(record.substr(62, 20));
  sauce.date = std::string(record.substr(82, 8));
  sauce.fileSize = Little(record.substr(90, 4));
  sauce.dataType = static_cast<unsigned char>(record[94]);
  sauce.fileType = static_cast<unsigned char>(record[95]);
  sauce.width = static_cast<int>(Little(record.substr(96, 2)));
  sauce.lines = Little(record.substr(98, 2));
  sauce.flags = static_cast<unsigned char>(record[105]);
  sauce.font = Unpadded(record.substr(106, 22));
  return sauce;
}

class Terminal {
 public:
  // Applies each ';'-separated number in order; an empty field counts as 0, so "" and "1;" both
  // end in a reset. For "1;31" the first field is "1", the next starts at 2 and runs to the end,
  // and at 5 the loop stops.
  void Sgr(std::string_view parameters, AnsiScreen* screen) {
    std::size_t at = 0;
    do {
      const std::size_t end = std::min(parameters.find(';', at), parameters.size());
      const int number =
          end == at ? 0 : std::atoi(std::string(parameters.substr(at, end - at)).c_str());
      Apply(number, screen);
      at = end + 1;
    } while (at <= parameters.size());
  }

  // Bold sets the bright bit of the foreground: after "1;31", foreground 4 | 8 over background 0
  // gives 0x0C, and blink adds 0x80.
  std::uint8_t Attribute() const {
    return static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | background_ << 4 |
                                     (foreground_ | (bold_ ? 8 : 0)));
  }

 private:
  void Apply(int number, AnsiScreen* screen) {
    if (number == 0) {
      bold_ = blink_ = false;
      foreground_ = 7;
      background_ = 0;
    } else if (number == 1) {
      bold_ = true;
    } else if (number == 22) {
      bold_ = false;
    } else if (number == 5) {
      blink_ = true;
    } else if (number == 25) {
      blink_ = false;
    } else if (number >= 30 && number <= 37) {
      foreground_ = kPcColourOfAnsi[number - 30];
    } else if (number == 39) {
      foreground_ = 7;
    } else if (number >= 40 && number <= 47) {
      background_ = kPcColourOfAnsi[number - 40];
    } else if (number == 49) {
      background_ = 0;
    } else if (number >= 90 && number <= 97) {
      foreground_ = kPcColourOfAnsi[number - 90] | 8;
    } else {
      ++screen->unknownSequences;
    }
  }

  bool bold_ = false;
  bool blink_ = false;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace

AnsiScreen ReadAnsi(std::string_view file) {
  AnsiScreen screen;
  screen.sauce = ReadSauce(file);
  // find gives npos when there is no 0x1A, which min turns into the whole file.
  const std::string_view body = file.substr(0, std::min(file.find('\x1A'), file.size()));
  screen.bodySize = body.size();
  Terminal terminal;
  std::vector<Cell> line;
  std::size_t column = 0;
  std::size_t at = 0;
  while (at < body.size()) {
    const char byte = body[at];
    if (byte == '\x1b') {
      std::size_t end = at + 1;
      if (end < body.size() && body[end] == '[') {
        ++end;
        while (end < body.size() && (body[end] < 0x40 || body[end] > 0x7E)) ++end;
      }
      if (end < body.size() && body[end] == 'm' && body[at + 1] == '[') {
        terminal.Sgr(body.substr(at + 2, end - at - 2), &screen);
      } else {
        ++screen.unknownSequences;
      }
      at = end + 1;
      continue;
    }
    if (byte == '\r') {
      column = 0;
    } else if (byte == '\n') {
      screen.lines.push_back(std::move(line));
      line.clear();
      column = 0;
    } else {
      // After a CR the line is overwritten from column 0. It grows only past its end, so a shorter
      // rewrite keeps the older cells beyond it.
      if (line.size() <= column) line.resize(column + 1);
      line[column++] = Cell{static_cast<std::uint8_t>(byte), terminal.Attribute()};
    }
    ++at;
  }
  // Cells after the last LF make one more line; a file ending in LF adds none.
  if (!line.empty()) screen.lines.push_back(std::move(line));
  screen.attributeAtEnd = terminal.Attribute();
  return screen;
}

}  // namespace vesperton
