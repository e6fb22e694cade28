#ifndef VESPERTON_EXPORT_HTML_EXPORT_H_
#define VESPERTON_EXPORT_HTML_EXPORT_H_

#include <string>
#include <string_view>

namespace vesperton {

// The sixteen PC text colours as CSS colours, "#000000" to "#FFFFFF", by colour number.
extern const char* const kPcColourHex[16];

// Text for HTML: "&", "<", ">" and '"' as entities, everything else as it is.
std::string HtmlEscaped(std::string_view utf8);

// A bulletin as one self-contained UTF-8 web page: no file, font or script from elsewhere. The
// cells stand in a <pre> in a monospace font that has the box-drawing glyphs, one line of the
// page per bulletin line, each cell the Unicode glyph of its code page 437 byte in its PC
// colours (runs of one attribute in one <span>), blinking cells blink by a CSS animation, and
// the lines are exactly one font size apart so that the frame's glyphs meet into unbroken lines.
// The page's title is the bulletin's title line.
std::string ExportHtml(std::string_view bulletin);

}  // namespace vesperton

#endif  // VESPERTON_EXPORT_HTML_EXPORT_H_
