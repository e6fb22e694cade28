/*
 * Walks a bulletin byte by byte. Pause codes, host colour codes and line ends become calls on a
 * ColourText opened for outFd, and every other byte becomes a glyph. Pending text is flushed
 * before each pause so that the page is out before the prompt. The prompt appears only when both
 * ends are terminals.
 */
#include "programs/bulletin_view.h"

#include <cstdint>
#include <memory>
#include <string>

#include "bulletin/frame_text.h"
#include "export/bulletin_cells.h"
#include "platform/colour_text.h"

namespace vesperton {
namespace {

// Puts the cursor back at the start of the prompt's line with the prompt blanked out.
std::string PromptWipe() { return "\r" + std::string(kMorePrompt.size(), ' ') + "\r"; }

}  // namespace

bool ShowBulletin(std::string_view bulletin, const ConsoleMode& mode, int inFd, int outFd) {
  const std::unique_ptr<ColourText> text = OpenColourText(outFd, mode.colour);
  const bool pause = mode.inputIsTerminal && mode.outputIsTerminal;
  size_t at = 0;
  while (at < bulletin.size()) {
    const std::string_view rest = bulletin.substr(at);
    // A colour code is four bytes (for example "@0D@"), which is why a match advances at by 4.
    const int attribute = HostColourCodeAt(rest);
    if (rest.starts_with(kPauseCode)) {
      at += kPauseCode.size();
      if (!text->Flush()) return false;
      // Without a terminal the pause code is dropped silently, so the pages run straight into each
      // other.
      if (!pause) continue;
      if (!WriteFully(outFd, kMorePrompt)) return false;
      const bool gotKey = WaitForKey(inFd) >= 0;
      if (!WriteFully(outFd, PromptWipe())) return false;
      // Even when the wait ends with no key, the terminal's colours are put back. The flush result
      // is not checked because false is returned regardless.
      if (!gotKey) {
        text->ResetColours();
        text->Flush();
        return false;
      }
    } else if (attribute >= 0) {
      text->SetColours(static_cast<std::uint8_t>(attribute));
      at += 4;
    } else if (rest.starts_with("\r\n")) {
      text->EndLine();
      at += 2;
    } else if (rest[0] == '\n') {
      text->EndLine();
      at += 1;
    } else {
      text->Put(static_cast<std::uint8_t>(rest[0]));
      at += 1;
    }
  }
  text->ResetColours();
  return text->Flush();
}

}  // namespace vesperton
