/*
 * Supports screenshot checks in tests. FindChromium locates a browser on PATH, TakeScreenshot
 * renders an HTML file with it into a PNG, and ReadPng decodes that PNG into a Picture whose At
 * reads single pixels.
 */
#include "testing/browser_shot.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "testing/scratch_directory.h"

namespace vesperton {

// Four bytes per pixel with rows packed: in a picture 10 wide, (2, 1) starts at (1 * 10 + 2) * 4 =
// 48. Alpha is left out.
std::uint32_t Picture::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         4;
  return static_cast<std::uint32_t>(rgba[at]) << 16 |
         static_cast<std::uint32_t>(rgba[at + 1]) << 8 | rgba[at + 2];
}

std::optional<Picture> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Set after the header is read so that libpng converts whatever is stored to RGBA;
  // PNG_IMAGE_SIZE then gives width * height * 4, and a row stride of 0 means packed rows.
  image.format = PNG_FORMAT_RGBA;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

std::string FindChromium() {
  const char* path = std::getenv("PATH");
  // Folders are tried in PATH order, each for both names; without PATH only these two are
  // searched.
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return "";
}

std::string TakeScreenshot(const std::string& chromium, const std::string& htmlPath,
                           const std::string& png_path, int width, int height) {
  const ScratchDirectory profile("chromium-profile-");
  // Removing an old shot first keeps a stale file from passing the existence check below.
  std::filesystem::remove(png_path);
  const std::string command =
      "timeout 60 '" + chromium +
      "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update --disable-sync"
      " --hide-scrollbars --force-device-scale-factor=1 --user-data-dir='" +
      profile.path().string() + "' --screenshot='" + png_path +
      "' --window-size=" + std::to_string(width) + "," + std::to_string(height) + " 'file://" +
      htmlPath + "' > '" + profile.path().string() + "/out.txt' 2>&1 < /dev/null";
  const int status = std::system(command.c_str());
  // Success needs a normal exit with status 0 and the PNG present.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(png_path)) {
    return "chromium failed (status " + std::to_string(status) + ") on " + htmlPath;
  }
  return "";
}

}  // namespace vesperton
