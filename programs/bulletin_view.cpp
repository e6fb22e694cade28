#include "programs/bulletin_view.h"

#include <cstdint>

#include "bulletin/frame_text.h"
#include "text/cp437.h"
#include "platform/terminal_display.h"
#include "export/bulletin_cells.h"

namespace vesperton {
namespace {

constexpr std::string_view kResetColours = "\x1b[0m";

// Puts the cursor back at the start of the prompt's line with the prompt blanked out.
std::string PromptWipe() { return "\r" + std::string(kMorePrompt.size(), ' ') + "\r"; }

}  // namespace

std::vector<std::string> RenderBulletinPages(std::string_view bulletin, bool colour) {
  std::vector<std::string> pages(1);
  size_t at = 0;
  while (at < bulletin.size()) {
    const std::string_view rest = bulletin.substr(at);
    const int attribute = HostColourCodeAt(rest);
    if (rest.starts_with(kPauseCode)) {
      pages.emplace_back();
      at += kPauseCode.size();
    } else if (attribute >= 0) {
      if (colour) pages.back() += SgrForAttribute(static_cast<std::uint8_t>(attribute));
      at += 4;
    } else if (rest.starts_with("\r\n")) {
      pages.back() += '\n';
      at += 2;
    } else if (rest[0] == '\n') {
      pages.back() += '\n';
      at += 1;
    } else {
      pages.back() += Cp437Glyph(static_cast<std::uint8_t>(rest[0]));
      at += 1;
    }
  }
  if (colour) pages.back() += kResetColours;
  return pages;
}

bool ShowBulletin(std::string_view bulletin, const ConsoleMode& mode, int inFd, int outFd) {
  const std::vector<std::string> pages = RenderBulletinPages(bulletin, mode.colour);
  const bool pause = mode.inputIsTerminal && mode.outputIsTerminal;
  if (!WriteFully(outFd, pages.front())) return false;
  for (size_t page = 1; page < pages.size(); ++page) {
    if (pause) {
      if (!WriteFully(outFd, kMorePrompt)) return false;
      const bool gotKey = WaitForKey(inFd) >= 0;
      if (!WriteFully(outFd, PromptWipe())) return false;
      if (!gotKey) {
        if (mode.colour) WriteFully(outFd, kResetColours);
        return false;
      }
    }
    if (!WriteFully(outFd, pages[page])) return false;
  }
  return true;
}

}  // namespace vesperton
