#include "export/html_export.h"

#include <vector>

#include "export/bulletin_cells.h"
#include "text/cp437.h"

namespace vesperton {

const char* const kPcColourHex[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

namespace {

// Lines exactly 16 pixels apart, less than the font's box-drawing glyphs are tall, so that the
// frame's vertical lines run on from one line into the next. At 16.61 pixels a cell of
// DejaVu Sans Mono (1233 of 2048 units) is 10 pixels wide: every glyph starts on a whole pixel,
// and a frame character is drawn alike on every line.
constexpr std::string_view kStyle =
    "html{background:#000000}\n"
    "body{margin:0;padding:16px}\n"
    "pre.bulletin{margin:0;font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,"
    "\"Lucida Console\",\"Courier New\",monospace;font-size:16.61px;line-height:16px;"
    "color:#AAAAAA;background:#000000;font-variant-ligatures:none}\n"
    ".k{animation:blink 1s step-end infinite}\n"
    "@keyframes blink{50%{color:transparent}}\n";

void AppendColourClasses(std::string* out) {
  for (int colour = 0; colour < 16; ++colour) {
    *out += ".f" + std::to_string(colour) + "{color:" + kPcColourHex[colour] + "}\n";
  }
  for (int colour = 0; colour < 8; ++colour) {
    *out += ".b" + std::to_string(colour) + "{background:" + kPcColourHex[colour] + "}\n";
  }
}

// The classes of an attribute: its foreground, its background when not black, blink.
std::string ClassesOf(std::uint8_t attribute) {
  std::string classes = "f" + std::to_string(attribute & 0x0F);
  if (const int background = (attribute >> 4) & 0x07; background != 0) {
    classes += " b" + std::to_string(background);
  }
  if ((attribute & 0x80) != 0) classes += " k";
  return classes;
}

void AppendLine(const CellLine& line, std::string* out) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::uint8_t attribute = line[at].attribute;
    std::string glyphs;
    for (; at < line.size() && line[at].attribute == attribute; ++at) {
      glyphs += Cp437Glyph(line[at].character);
    }
    *out += "<span class=\"" + ClassesOf(attribute) + "\">" + HtmlEscaped(glyphs) + "</span>";
  }
}

}  // namespace

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ExportHtml(std::string_view bulletin) {
  const std::vector<CellLine> lines = ReadBulletinCells(bulletin);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  out += HtmlEscaped(Cp437ToUtf8(BulletinTitle(lines)));
  out += "</title>\n<style>\n";
  out += kStyle;
  AppendColourClasses(&out);
  out += "</style>\n</head>\n<body>\n<pre class=\"bulletin\">";
  for (const CellLine& line : lines) {
    AppendLine(line, &out);
    out += "\n";
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace vesperton
