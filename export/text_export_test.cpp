#include "export/text_export.h"

#include <gtest/gtest.h>

#include <string>

namespace vesperton {
namespace {

TEST(ExportTextTest, GlyphsWithoutCodesOneLineEach) {
  struct Case {
    std::string_view bulletin;
    std::string text;
  };
  const Case cases[] = {
      {"@0D@\xC9\xCD\xBB\r\n@0D@\xBA@0F@ Hi  @0D@\xBA\r\n@0E@\r\n@PAUSE@\r\n",
       "╔═╗\n║ Hi  ║\n\n\n"},
      {"@0A@JOE   \r\n", "JOE\n"},  // blanks at a line's end go
      {"a\nb", "a\nb\n"},
      {"\x1b[2J", "←[2J\n"},  // never a raw escape
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bulletin)));
    EXPECT_EQ(ExportText(c.bulletin), c.text);
  }
}

}  // namespace
}  // namespace vesperton
