/*
 * Checks ExportHtml by its text: the markup inside the <pre> for chosen bulletins, the page's
 * head, title and end, and rules of its style sheet. Each case compares exact strings, so any
 * change to span classes, escaping or the style's wording shows here.
 */
#include "export/html_export.h"

#include <gtest/gtest.h>

#include <string>

namespace vesperton {
namespace {

// What stands between <pre class="bulletin"> and </pre>.
std::string PreOf(const std::string& page) {
  const std::string open = "<pre class=\"bulletin\">";
  const std::size_t start = page.find(open);
  const std::size_t end = page.find("</pre>");
  // A page without the <pre> gives a marker string that no expected value equals, so the case
  // fails with a readable message.
  if (start == std::string::npos || end == std::string::npos) return "(no pre)";
  return page.substr(start + open.size(), end - start - open.size());
}

TEST(ExportHtmlTest, CellsAsGlyphsInSpansOfTheirColours) {
  struct Case {
    std::string_view bulletin;
    std::string pre;
  };
  // For 0x1E, f14 is the foreground and b1 the background. For 0x8C, f12 and k appear with no b
  // class, because its background bits below blink are 0. Lines without cells, such as the one
  // after "@0E@", hold no span. Control bytes come out as glyphs.
  const Case cases[] = {
      {"@0D@\xC9\xCD\xBB\r\n", "<span class=\"f13\">╔═╗</span>\n"},
      {"@0D@\xBA@0F@ Hi@0D@\xBA",
       "<span class=\"f13\">║</span><span class=\"f15\"> Hi</span>"
       "<span class=\"f13\">║</span>\n"},
      {"@1E@<&>\"@8C@!",
       "<span class=\"f14 b1\">&lt;&amp;&gt;&quot;</span>"
       "<span class=\"f12 k\">!</span>\n"},
      {"@0E@\r\n@PAUSE@\r\n", "\n\n"},
      {"x\x1b\x01\xB0\xE1", "<span class=\"f7\">x←☺░ß</span>\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bulletin)));
    EXPECT_EQ(PreOf(ExportHtml(c.bulletin)), c.pre);
  }
}

TEST(ExportHtmlTest, PageIsSelfContainedWithTheBulletinsTitle) {
  const std::string page =
      ExportHtml("@0D@\xC9\xCD\xBB\r\n@0D@\xBA@0F@  WHO CALLED <R&D>?  @0D@\xBA\r\n@PAUSE@\r\n");
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"));
  EXPECT_NE(page.find("<title>WHO CALLED &lt;R&amp;D&gt;?</title>"), std::string::npos);
  // Any of these strings would mean the page fetches a link, script, font or style from outside
  // itself.
  for (const char* outside : {"http", "src=", "url(", "<link", "<script", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_TRUE(page.ends_with("</pre>\n</body>\n</html>\n"));
}

TEST(ExportHtmlTest, StyleHasThePcColoursBlinkAndOneSizeForGlyphAndLine) {
  // An empty bulletin still gets the whole style sheet, so its rules can be checked apart from any
  // cells.
  const std::string page = ExportHtml("");
  // clang-format off
  for (const char* rule : {
           ".f0{color:#000000}", ".f1{color:#0000AA}", ".f6{color:#AA5500}",
           ".f7{color:#AAAAAA}", ".f8{color:#555555}", ".f12{color:#FF5555}",
           ".f13{color:#FF55FF}", ".f14{color:#FFFF55}", ".f15{color:#FFFFFF}",
           ".b1{background:#0000AA}", ".b4{background:#AA0000}", ".b7{background:#AAAAAA}",
           ".k{animation:blink 1s step-end infinite}", "@keyframes blink{50%{color:transparent}}",
           "font-size:16.61px;line-height:16px", "\"DejaVu Sans Mono\"",
       }) {
    // clang-format on
    EXPECT_NE(page.find(rule), std::string::npos) << rule;
  }
}

}  // namespace
}  // namespace vesperton
