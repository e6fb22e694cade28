/*
 * Checks that the trims remove only 0x20 and leave tabs, that TakeMiddle clips to the text and
 * stops on bad arguments, and that UpperCaseAscii changes only a to z.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/stop_error.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

struct TrimCase {
  std::string text;
  std::string both;
  std::string leading;
  std::string trailing;
};

TEST(TextOpsTest, TrimsBlanksOnly) {
  // Tabs shelter the blanks inside them: " \t x \t " loses only its outermost blanks.
  const std::vector<TrimCase> cases = {
      {"  ab c  ", "ab c", "ab c  ", "  ab c"},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
      {" \t x \t ", "\t x \t", "\t x \t ", " \t x \t"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {"x", "x", "x", "x"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(TrimBlanks(c.text), c.both);
    EXPECT_EQ(TrimLeadingBlanks(c.text), c.leading);
    EXPECT_EQ(TrimTrailingBlanks(c.text), c.trailing);
  }
}

struct MiddleCase {
  int64_t start;
  int64_t count;
  const char* expected;
};

TEST(TextOpsTest, TakeMiddleClipsToTheText) {
  // On "abcde", start 6 is one past the end and gives nothing. The int64 maximum as count or as
  // start checks that neither overflows.
  const std::vector<MiddleCase> cases = {
      {1, 3, "abc"},
      {2, 2, "bc"},
      {5, 1, "e"},
      {5, 9, "e"},
      {6, 1, ""},
      {100, 2, ""},
      {2, 0, ""},
      {1, std::numeric_limits<int64_t>::max(), "abcde"},
      {std::numeric_limits<int64_t>::max(), 1, ""},
  };
  for (const MiddleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.count);
    EXPECT_EQ(TakeMiddle("abcde", c.start, c.count), c.expected);
  }
}

TEST(TextOpsTest, TakeMiddleStopsOnBadArguments) {
  const std::vector<std::pair<int64_t, int64_t>> cases = {{0, 1}, {-1, 1}, {1, -1}};
  for (const auto& [start, count] : cases) {
    SCOPED_TRACE(testing::Message() << start << ", " << count);
    try {
      TakeMiddle("abc", start, count);
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), kIllegalFunctionCall);
    }
  }
}

TEST(TextOpsTest, UpperCaseAsciiOnlyTouchesLetters) {
  // The bytes next to the letter ranges ("`", "{", "@", "[") and the bytes above 0x7f must come
  // back unchanged.
  std::string text = "abz AZ 09 {`@[} \x82\xe9 m";
  UpperCaseAscii(&text);
  EXPECT_EQ(text, "ABZ AZ 09 {`@[} \x82\xe9 M");
}

}  // namespace
}  // namespace vesperton
