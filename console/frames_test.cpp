/*
 * Checks the frame drawing by comparing whole screens. Expected builds a fresh Screen holding only
 * the listed characters, ExpectSameCells compares every cell, and ExpectStop runs a drawing that
 * must throw StopError with kIllegalFunctionCall and the given place. The cases cover how PutText
 * wraps and skips cells, all four box and eight rule character sets, titles, and that a refused
 * drawing leaves the screen as it was.
 */
#include "console/frames.h"

#include <functional>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "gtest/gtest.h"

namespace vesperton {
namespace {

struct Placed {
  int row;
  int column;
  char character;
};

// A fresh screen with the `placed` characters in `attribute`.
Screen Expected(const std::vector<Placed>& placed, int attribute) {
  // Unlisted cells keep the fresh blank, so any cell a drawing touched without being listed makes
  // the comparison fail.
  Screen expected;
  for (const Placed& p : placed) {
    expected.At(p.row, p.column) =
        Cell{static_cast<std::uint8_t>(p.character), static_cast<std::uint8_t>(attribute)};
  }
  return expected;
}

void ExpectSameCells(const Screen& actual, const Screen& expected) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // ASSERT stops at the first differing cell and reports its row and column.
      ASSERT_EQ(actual.At(row, column), expected.At(row, column)) << row << "," << column;
    }
  }
}

// Every cell is either listed in `placed` (with `attribute`) or still the fresh blank in 0x07.
void ExpectOnly(const Screen& screen, const std::vector<Placed>& placed, int attribute) {
  ExpectSameCells(screen, Expected(placed, attribute));
}

void ExpectStop(const std::function<void()>& draw, const char* place) {
  try {
    draw();
    // Reached only when the drawing returned instead of throwing.
    ADD_FAILURE() << "no stop";
  } catch (const StopError& error) {
    EXPECT_EQ(error.message(), kIllegalFunctionCall);
    EXPECT_EQ(error.place(), place);
  }
}

TEST(FramesTest, PutTextFollowsCellIndexAndSkipsCellsOffScreen) {
  struct Case {
    int row;
    int column;
    std::string text;
    std::vector<Placed> placed;
  };
  // Each case follows the linear index: "wxyz" at (2,79) wraps onto row 3; at (0,80) 'a' falls
  // before row 1 and 'b' lands at (1,1); at (25,79) 'c' and 'd' fall past the last cell; rows 26
  // and -5 are wholly off the screen.
  const Case cases[] = {
      {3, 5, "abc", {{3, 5, 'a'}, {3, 6, 'b'}, {3, 7, 'c'}}},
      {2, 79, "wxyz", {{2, 79, 'w'}, {2, 80, 'x'}, {3, 1, 'y'}, {3, 2, 'z'}}},
      {3, 0, "pq", {{2, 80, 'p'}, {3, 1, 'q'}}},
      {1, 81, "m", {{2, 1, 'm'}}},
      {0, 80, "ab", {{1, 1, 'b'}}},
      {1, -2, "abcd", {{1, 1, 'd'}}},
      {25, 79, "abcd", {{25, 79, 'a'}, {25, 80, 'b'}}},
      {26, 1, "gone", {}},
      {-5, 1, "gone", {}},
      {4, 4, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" at " << c.row << "," << c.column);
    Screen screen;
    // 0x5A differs from the blank's 0x07, so written cells can be told from untouched ones.
    PutText(screen, c.text, c.row, c.column, 0x5A);
    ExpectOnly(screen, c.placed, 0x5A);
  }
}

TEST(FramesTest, DrawingLeavesCursorAndConsoleColoursAlone) {
  Screen screen;
  // Cursor and colours are set away from their defaults first, so a drawing that reset them would
  // be caught.
  screen.SetColours(3, 5);
  screen.MoveCursor(12, 34);
  PutText(screen, "text", 1, 1, 0x1F);
  DrawBox(screen, {2, 2, 10, 30}, {LineWeight::Double, LineWeight::Single}, {15, 1}, "Title");
  DrawBox(screen, {12, 2, 14, 30}, {LineWeight::Single, LineWeight::Single}, {15, 1}, "");
  DrawRule(screen, {4, 2, 4, 30}, RuleStyle(), {15, 1});
  EXPECT_EQ(screen.cursorRow(), 12);
  EXPECT_EQ(screen.cursorColumn(), 34);
  EXPECT_EQ(screen.foreground(), 3);
  EXPECT_EQ(screen.background(), 5);
}

constexpr LineWeight kSingle = LineWeight::Single;
constexpr LineWeight kDouble = LineWeight::Double;

struct BoxCase {
  BoxStyle style;
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// The same characters as in kBoxChars, written out again so a change to either copy makes this
// test fail.
const BoxCase kBoxStyles[] = {
    {{kDouble, kDouble}, '\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {{kDouble, kSingle}, '\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
    {{kSingle, kDouble}, '\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {{kSingle, kSingle}, '\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
};

TEST(FramesTest, DrawBoxStylesOnFullFrame) {
  for (const BoxCase& s : kBoxStyles) {
    SCOPED_TRACE(testing::Message() << "corner " << static_cast<int>(s.topLeft & 0xFF));
    Screen screen;
    // Colours {7, 4} give attribute 4 * 16 + 7 = 0x47, checked on every frame cell; columns 2 to
    // 79 leave 76 edge characters between the corners.
    DrawBox(screen, {2, 2, 23, 79}, s.style, {7, 4}, "");
    const std::string h(76, s.horizontal);
    EXPECT_EQ(screen.RowText(2, 2, 79), s.topLeft + h + s.topRight);
    for (int row = 3; row <= 22; ++row) {
      ASSERT_EQ(screen.RowText(row, 2, 79), s.vertical + std::string(76, ' ') + s.vertical) << row;
    }
    EXPECT_EQ(screen.RowText(23, 2, 79), s.bottomLeft + h + s.bottomRight);
    for (int row = 2; row <= 23; ++row) {
      for (int column = 2; column <= 79; ++column) {
        ASSERT_EQ(screen.At(row, column).attribute, 0x47) << row << "," << column;
      }
    }
    // Nothing outside the frame is touched.
    EXPECT_EQ(screen.At(2, 1).attribute, 0x07);
    EXPECT_EQ(screen.At(3, 1).attribute, 0x07);
    EXPECT_EQ(screen.At(24, 2).attribute, 0x07);
    EXPECT_EQ(screen.At(2, 80).attribute, 0x07);
    EXPECT_EQ(screen.At(1, 2).attribute, 0x07);
  }
}

TEST(FramesTest, TitleGoesOnTopEdgeUncut) {
  Screen screen;
  DrawBox(screen, {3, 5, 10, 30}, BoxStyle(), {11, 0}, " Log ");
  // The title starts three columns in, after the corner and two edge characters, with attribute
  // 0x0B from foreground 11 on background 0.
  EXPECT_EQ(screen.RowText(3, 5, 14), "\xC9\xCD\xCD Log \xCD\xCD");
  EXPECT_EQ(screen.At(3, 8).attribute, 0x0B);

  Screen narrow;
  // The ten-letter title at columns 8 to 17 runs past the corner at column 10 and into blank
  // cells; column 18 stays a space.
  DrawBox(narrow, {3, 5, 5, 10}, BoxStyle(), {11, 0}, "ABCDEFGHIJ");
  EXPECT_EQ(narrow.RowText(3, 5, 18),
            "\xC9\xCD\xCD"
            "ABCDEFGHIJ ");
}

TEST(FramesTest, DrawBoxRejectsANarrowFrameBeforeDrawing) {
  struct Case {
    int left;
    int right;
  };
  // Equal columns, right one less than left, and right far below left all fail right - left < 1.
  const Case cases[] = {{5, 5}, {5, 4}, {9, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "columns " << c.left << ".." << c.right);
    Screen screen;
    ExpectStop(
        [&] {
          DrawBox(screen, {2, c.left, 6, c.right}, BoxStyle(), {15, 1}, "T");
        },
        "DrawBox");
    // With nothing listed the attribute is unused; the screen must equal a fresh one.
    ExpectOnly(screen, {}, 0);
  }
}

TEST(FramesTest, DrawRuleStyles) {
  constexpr RuleDirection kAcross = RuleDirection::Across;
  constexpr RuleDirection kDown = RuleDirection::Down;
  struct RuleCase {
    RuleStyle style;
    char line, firstEnd, secondEnd;
  };
  const RuleCase styles[] = {
      {{kAcross, kDouble, kDouble}, '\xCD', '\xCC', '\xB9'},
      {{kAcross, kDouble, kSingle}, '\xCD', '\xC6', '\xB5'},
      {{kAcross, kSingle, kDouble}, '\xC4', '\xC7', '\xB6'},
      {{kAcross, kSingle, kSingle}, '\xC4', '\xC3', '\xB4'},
      {{kDown, kDouble, kDouble}, '\xBA', '\xCB', '\xCA'},
      {{kDown, kDouble, kSingle}, '\xBA', '\xD2', '\xD0'},
      {{kDown, kSingle, kDouble}, '\xB3', '\xD1', '\xCF'},
      {{kDown, kSingle, kSingle}, '\xB3', '\xC2', '\xC1'},
  };
  for (const RuleCase& s : styles) {
    SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(s.firstEnd & 0xFF));
    Screen screen;
    std::vector<Placed> expected;
    if (s.style.direction == kAcross) {
      // Across columns 2 to 79: first end at 2, line over 3 to 78, second end at 79.
      DrawRule(screen, {4, 2, 4, 79}, s.style, {7, 4});
      expected.push_back({4, 2, s.firstEnd});
      for (int column = 3; column <= 78; ++column) expected.push_back({4, column, s.line});
      expected.push_back({4, 79, s.secondEnd});
    } else {
      // Down rows 2 to 6 in column 42: ends on rows 2 and 6, line on rows 3 to 5.
      DrawRule(screen, {2, 42, 6, 42}, s.style, {7, 4});
      expected.push_back({2, 42, s.firstEnd});
      for (int row = 3; row <= 5; ++row) expected.push_back({row, 42, s.line});
      expected.push_back({6, 42, s.secondEnd});
    }
    ExpectOnly(screen, expected, 0x47);
  }
}

TEST(FramesTest, ShortRules) {
  Screen across;
  DrawRule(across, {4, 10, 4, 10}, RuleStyle(), {7, 4});
  ExpectOnly(across, {{4, 10, '\xB9'}}, 0x47);

  Screen down;
  // Rows 2 to 4 leave a single line cell between the two ends.
  DrawRule(down, {2, 42, 4, 42}, {RuleDirection::Down, LineWeight::Single, LineWeight::Double},
           {7, 4});
  ExpectOnly(down, {{2, 42, '\xD1'}, {3, 42, '\xB3'}, {4, 42, '\xCF'}}, 0x47);
}

TEST(FramesTest, DrawRuleRejectsABackwardsLineAcross) {
  // Left 20 is just one past right 19, the smallest backwards line; 21 is one further.
  for (const int left : {20, 21}) {
    SCOPED_TRACE(left);
    Screen screen;
    ExpectStop([&] { DrawRule(screen, {4, left, 4, 19}, RuleStyle(), {15, 1}); }, "DrawRule");
    ExpectOnly(screen, {}, 0);
  }
}

}  // namespace
}  // namespace vesperton
