#ifndef VESPERTON_TESTING_READABLE_BYTES_H_
#define VESPERTON_TESTING_READABLE_BYTES_H_

#include <string>
#include <string_view>

namespace vesperton {

// Bulletin bytes as a test failure message shows them: box characters as their glyphs, CR and LF
// spelled out, any other byte outside printable ASCII as <XX>.
inline std::string ReadableBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case 0xC9:
        out += "╔";
        break;
      case 0xCD:
        out += "═";
        break;
      case 0xBB:
        out += "╗";
        break;
      case 0xBA:
        out += "║";
        break;
      case 0xC7:
        out += "╟";
        break;
      case 0xC4:
        out += "─";
        break;
      case 0xB6:
        out += "╢";
        break;
      case 0xC8:
        out += "╚";
        break;
      case 0xBC:
        out += "╝";
        break;
      case '\r':
        out += "<CR>";
        break;
      case '\n':
        out += "<LF>\n";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          static const char kHex[] = "0123456789ABCDEF";
          out += '<';
          out += kHex[c >> 4];
          out += kHex[c & 15];
          out += '>';
        }
    }
  }
  return out;
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_READABLE_BYTES_H_
