#ifndef VESPERTON_TESTING_BROWSER_SHOT_H_
#define VESPERTON_TESTING_BROWSER_SHOT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesperton {

// A decoded picture, 8-bit RGBA, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) as 0xRRGGBB.
  std::uint32_t At(int x, int y) const;
};

// Reads a PNG file; nothing when it cannot be read.
std::optional<Picture> ReadPng(const std::string& path);

// The headless Chromium of the machine ("chromium" or "chromium-browser" on PATH); empty when
// there is none.
std::string FindChromium();

// Renders the web page `htmlPath` in a window of width x height CSS pixels at one device pixel
// each, in a fresh profile, and writes the screenshot to png_path. Runs as root too (no sandbox),
// touches no network and gives up after a minute. Returns an error text, empty on success.
std::string TakeScreenshot(const std::string& chromium, const std::string& htmlPath,
                           const std::string& png_path, int width, int height);

}  // namespace vesperton

#endif  // VESPERTON_TESTING_BROWSER_SHOT_H_
