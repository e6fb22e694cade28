// A bulletin file from anywhere (another board's .BBS) through the viewer and its three exports,
// checking what callers and sysops are promised of each: no control byte of the file reaches
// the output but as a glyph or a "?", the web page is valid UTF-8, and every output grows no
// faster than the file. The input is the file, whole.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/ansi_export.h"
#include "export/bulletin_cells.h"
#include "export/html_export.h"
#include "export/text_export.h"
#include "fuzz/output_properties.h"
#include "programs/bulletin_view.h"

namespace vesperton {
namespace {

constexpr std::size_t kSauceSize = 128;
// The most an input byte may become: a glyph of 3 bytes HTML-escaped, or a colour code's
// sequence; with a colour change per cell, a web page's span around it.
constexpr std::size_t kMostBytesPerByte = 64;
constexpr std::size_t kFixedPart = 4096;

void RequireBounded(std::string_view output, std::size_t inputSize) {
  Require(output.size() <= kMostBytesPerByte * inputSize + kFixedPart);
}

// The file with each control byte but CR and LF as "?": what the ANSI export must make of it
// anyway.
std::string Defused(std::string_view bulletin) {
  std::string defused(bulletin);
  for (char& c : defused) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7F) && c != '\r' && c != '\n') c = '?';
  }
  return defused;
}

void CheckAnsi(std::string_view bulletin) {
  SauceFields sauce;
  sauce.title = BulletinTitle(ReadBulletinCells(bulletin));
  sauce.date = {2026, 3, 14};
  const std::string ansi = ExportAnsi(bulletin, sauce);
  RequireBounded(ansi, bulletin.size());
  Require(ansi.size() >= kSauceSize + 1);
  // Control bytes make no difference but their "?": then every ESC left is the export's own.
  const std::string defused = Defused(bulletin);
  SauceFields defusedSauce = sauce;
  defusedSauce.title = BulletinTitle(ReadBulletinCells(defused));
  Require(ansi == ExportAnsi(defused, defusedSauce));
  const std::string_view body = std::string_view(ansi).substr(0, ansi.size() - kSauceSize - 1);
  Require(ansi[body.size()] == '\x1A');
  Require(HoldsNoControlByte(WithoutColourSequences(body), "\r\n"));
  const std::string_view record = std::string_view(ansi).substr(body.size() + 1);
  Require(record.starts_with("SAUCE00"));
  Require(HoldsNoControlByte(record.substr(7, 35 + 20 + 20 + 8), "\r\n"));
}

void CheckGlyphOutput(std::string_view output, std::size_t inputSize) {
  RequireBounded(output, inputSize);
  Require(HoldsNoControlByte(output, "\n"));
  Require(IsValidUtf8(output));
}

}  // namespace
// What the viewer writes of the bulletin to a file: no pauses, as without a keyboard.
std::string ViewerOutput(std::string_view bulletin, bool colour) {
  const int fd = ::memfd_create("viewer", 0);
  Require(fd >= 0);
  ConsoleMode mode;
  mode.colour = colour;
  Require(ShowBulletin(bulletin, mode, /*inFd=*/-1, fd));
  std::string output;
  char buffer[65536];
  ssize_t got = 0;
  Require(::lseek(fd, 0, SEEK_SET) == 0);
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return output;
}

}  // namespace vesperton

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesperton;
  const std::string_view bulletin(reinterpret_cast<const char*>(data), size);

  CheckGlyphOutput(ExportText(bulletin), size);
  CheckGlyphOutput(ExportHtml(bulletin), size);
  CheckAnsi(bulletin);

  for (const bool colour : {false, true}) {
    const std::string output = ViewerOutput(bulletin, colour);
    const std::string shown = colour ? WithoutColourSequences(output) : output;
    Require(HoldsNoControlByte(shown, "\n"));
    Require(IsValidUtf8(shown));
    Require(output.size() <= kMostBytesPerByte * size + kFixedPart);
  }
  return 0;
}
