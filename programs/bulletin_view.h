#ifndef VESPERTON_PROGRAMS_BULLETIN_VIEW_H_
#define VESPERTON_PROGRAMS_BULLETIN_VIEW_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console_mode.h"

namespace vesperton {

inline constexpr std::string_view kMorePrompt = "-- more --";

// A bulletin file as a caller's terminal shows it, cut into pages at each "@PAUSE@":
// - a host colour code "@XY@" (X background, Y foreground, hex digits of either case; together
//   the PC attribute byte, so X from 8 up blinks) becomes its SGR sequence, or nothing when
//   colour is off;
// - CR LF, or a lone LF, ends a line with "\n";
// - every other byte, a lone CR or an ESC included, shows as its code page 437 glyph.
// With colour, the last page ends with a colour reset. There is always at least one page.
std::vector<std::string> RenderBulletinPages(std::string_view bulletin, bool colour);

// Writes the pages of the bulletin to outFd, with colour as mode says. Between pages, when
// input and output are both terminals, shows kMorePrompt, waits for a key on inFd and wipes
// the prompt. Returns false when a write fails or the wait ends without a key (a stop signal);
// a colour reset still ends the output when the output can take it.
bool ShowBulletin(std::string_view bulletin, const ConsoleMode& mode, int inFd, int outFd);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_BULLETIN_VIEW_H_
