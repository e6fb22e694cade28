#include "console/frames.h"

#include <cstdint>
#include <string>

#include "base/stop_error.h"

namespace vesperton {

namespace {

struct BoxChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Styles 1 to 4.
constexpr BoxChars kBoxChars[] = {
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
};

struct RuleChars {
  char line, firstEnd, secondEnd;
};

// Styles 1 to 4 run across, 5 to 8 run down.
constexpr RuleChars kRuleChars[] = {
    {'\xCD', '\xCC', '\xB9'}, {'\xCD', '\xC6', '\xB5'}, {'\xC4', '\xC7', '\xB6'},
    {'\xC4', '\xC3', '\xB4'}, {'\xBA', '\xCB', '\xCA'}, {'\xBA', '\xD2', '\xD0'},
    {'\xB3', '\xD1', '\xCF'}, {'\xB3', '\xC2', '\xC1'},
};

int FrameAttribute(int foreground, int background) { return (background & 7) * 16 + foreground; }

// A run of `count` copies of `fill`; none for a count below one.
std::string Run(int count, char fill) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), fill) : std::string();
}

void DrawFrame(Screen& screen, int top, int left, int bottom, int right, const BoxChars& chars,
               int attribute) {
  const int inside = right - left - 1;
  const std::string horizontal = Run(inside, chars.horizontal);
  PutText(screen, chars.topLeft + horizontal + chars.topRight, top, left, attribute);
  const std::string middle = chars.vertical + Run(inside, ' ') + chars.vertical;
  for (int row = top + 1; row <= bottom - 1; ++row) PutText(screen, middle, row, left, attribute);
  PutText(screen, chars.bottomLeft + horizontal + chars.bottomRight, bottom, left, attribute);
}

}  // namespace

void PutText(Screen& screen, std::string_view text, int row, int column, int attribute) {
  if (text.empty()) return;
  constexpr long long kCells = Screen::kRows * Screen::kColumns;
  const long long first = (static_cast<long long>(row) - 1) * Screen::kColumns + (column - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long index = first + static_cast<long long>(i);
    if (index < 0 || index >= kCells) continue;
    const int cellRow = static_cast<int>(index / Screen::kColumns) + 1;
    const int cellColumn = static_cast<int>(index % Screen::kColumns) + 1;
    screen.At(cellRow, cellColumn) =
        Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(attribute)};
  }
  screen.MarkChanged();
}

void DrawBox(Screen& screen, int top, int left, int bottom, int right, int style, int foreground,
             int background, std::string_view title) {
  if (style < 1 || style > 4 || right - left < 1) throw StopError(kIllegalFunctionCall, "DrawBox");
  const int attribute = FrameAttribute(foreground, background);
  DrawFrame(screen, top, left, bottom, right, kBoxChars[style - 1], attribute);
  if (!title.empty()) PutText(screen, title, top, left + 3, attribute);
}

void DrawRule(Screen& screen, int top, int left, int bottom, int right, int style, int foreground,
              int background) {
  const bool vertical = style >= 5;
  if (style < 1 || style > 8 || (!vertical && right < left)) {
    throw StopError(kIllegalFunctionCall, "DrawRule");
  }
  const RuleChars& chars = kRuleChars[style - 1];
  const int attribute = FrameAttribute(foreground, background);
  if (vertical) {
    for (int row = top + 1; row <= bottom - 1; ++row) {
      PutText(screen, std::string_view(&chars.line, 1), row, left, attribute);
    }
  } else {
    PutText(screen, Run(right - left, chars.line), top, left, attribute);
  }
  PutText(screen, std::string_view(&chars.firstEnd, 1), top, left, attribute);
  PutText(screen, std::string_view(&chars.secondEnd, 1), bottom, right, attribute);
}

}  // namespace vesperton
