// The exported bulletin as Chromium draws it: the screenshot's pixels, not the markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "export/bulletin_cells.h"
#include "export/html_export.h"
#include "testing/browser_shot.h"
#include "testing/sample_bulletin.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

constexpr int kPadding = 16;  // the page's body padding
constexpr int kLineHeight = 16;

bool Near(std::uint32_t pixel, std::uint32_t colour, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((colour >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The x positions at which a column of the colour runs unbroken from y `from` to y `to`. Glyph
// edges are smoothed, and where two lines' glyphs overlap they add up: a few steps off count.
std::vector<int> UnbrokenColumns(const Picture& picture, std::uint32_t colour, int from, int to,
                                 int xFrom, int xTo) {
  std::vector<int> columns;
  for (int x = xFrom; x < xTo; ++x) {
    bool unbroken = true;
    for (int y = from; y <= to && unbroken; ++y) unbroken = Near(picture.At(x, y), colour, 16);
    if (unbroken) columns.push_back(x);
  }
  return columns;
}

class BulletinInBrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed: no browser to draw in";
  }

  // The bulletin drawn by Chromium; the screenshot stays in `png`.
  Picture Draw(const std::string& bulletin, const std::string& png) {
    const std::string html = (scratch_.path() / "bulletin.html").string();
    std::ofstream(html, std::ios::binary) << ExportHtml(bulletin);
    const int lines = static_cast<int>(ReadBulletinCells(bulletin).size());
    const std::string error =
        TakeScreenshot(chromium_, html, png, 1000, 2 * kPadding + lines * kLineHeight + 8);
    EXPECT_EQ(error, "");
    std::optional<Picture> picture = ReadPng(png);
    EXPECT_TRUE(picture.has_value()) << png;
    return picture.value_or(Picture{});
  }

  std::string chromium_;
  ScratchDirectory scratch_{"browser-"};
};

TEST_F(BulletinInBrowserTest, FrameLinesAreUnbrokenAndCellsShowTheirColours) {
  const std::string bulletin = SampleBulletin();
  const std::vector<CellLine> lines = ReadBulletinCells(bulletin);
  const Picture picture = Draw(bulletin, (scratch_.path() / "bulletin.png").string());
  ASSERT_GT(picture.width, 0);

  // The frame (light magenta, @0D@) runs from the top corners to the bottom corners: its
  // sides are columns of one colour, unbroken across the whole height of the lines between.
  constexpr std::uint32_t kFrame = 0xFF55FF;
  const int frameLines = static_cast<int>(lines.size()) - 2;  // no "@0E@" and "@PAUSE@" line
  // Between the corner lines both strokes of the double line run through.
  const int top = kPadding + kLineHeight;
  const int bottom = kPadding + (frameLines - 1) * kLineHeight - 1;
  const std::vector<int> left = UnbrokenColumns(picture, kFrame, top, bottom, 0, 200);
  const std::vector<int> right = UnbrokenColumns(picture, kFrame, top, bottom, 200, picture.width);
  ASSERT_FALSE(left.empty()) << "the left side of the frame is broken";
  ASSERT_FALSE(right.empty()) << "the right side of the frame is broken";
  // A double line: two strokes apart on each side.
  EXPECT_GT(left.back() - left.front(), 1);
  EXPECT_GT(right.back() - right.front(), 1);

  // The sides stand 78 cells apart: the width of a cell, then the cells of known codes.
  const double cell = (right.back() - left.back()) / 78.0;
  auto hasColour = [&](int line, int firstColumn, int lastColumn, std::uint32_t colour) {
    int count = 0;
    const int x0 = left.front() + static_cast<int>((firstColumn - 1) * cell);
    const int x1 = left.front() + static_cast<int>(lastColumn * cell);
    for (int y = kPadding + line * kLineHeight; y < kPadding + (line + 1) * kLineHeight; ++y) {
      for (int x = x0; x < x1; ++x) count += Near(picture.At(x, y), colour, 8) ? 1 : 0;
    }
    return count >= 4;
  };
  struct Known {
    int line;  // from 0
    int firstColumn;
    int lastColumn;
    std::uint32_t colour;
    const char* what;
  };
  const Known known[] = {
      {1, 30, 50, 0xFFFFFF, "the title, @0F@"},
      {3, 12, 16, 0xFF5555, "(d/c), @0C@"},
      {3, 18, 60, 0x55FF55, "the legend, @0A@"},
      {5, 3, 6, 0x55FF55, "the column head Name, @0A@"},
  };
  for (const Known& k : known) {
    EXPECT_TRUE(hasColour(k.line, k.firstColumn, k.lastColumn, k.colour)) << k.what;
    for (std::uint32_t other : {0xFFFFFFu, 0xFF5555u, 0x55FF55u, 0xFFFF55u, 0x55FFFFu}) {
      if (other != k.colour) {
        EXPECT_FALSE(hasColour(k.line, k.firstColumn, k.lastColumn, other))
            << k.what << " shows " << std::hex << other;
      }
    }
  }
  // The summary's figures in yellow (@0E@), the cities in light cyan (@0B@).
  const int summaryLine = frameLines - 6;
  EXPECT_TRUE(hasColour(summaryLine, 3, 70, 0xFFFF55)) << "summary line " << summaryLine;
  bool cityShown = false;
  for (int rowLine = 7; rowLine < summaryLine - 1; ++rowLine) {
    cityShown |= hasColour(rowLine, 25, 45, 0x55FFFF);
  }
  EXPECT_TRUE(cityShown) << "no row shows its city in light cyan";
}

}  // namespace
}  // namespace vesperton
