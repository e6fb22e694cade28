#ifndef VESPERTON_PROGRAMS_BULLETIN_VIEW_H_
#define VESPERTON_PROGRAMS_BULLETIN_VIEW_H_

#include <string_view>

#include "platform/console_mode.h"

namespace vesperton {

inline constexpr std::string_view kMorePrompt = "-- more --";

// Writes a bulletin file to outFd as a caller's terminal shows it, cut into pages at each
// "@PAUSE@":
// - a host colour code "@XY@" (X background, Y foreground, hex digits of either case; together
//   the PC attribute byte, so X from 8 up blinks) sets the colours that follow, when mode has
//   colour;
// - CR LF, or a lone LF, ends a line;
// - every other byte, a lone CR or an ESC included, shows as its code page 437 glyph.
// The platform's ColourText draws it: SGR sequences and UTF-8 on POSIX, cells on a Windows
// console. The terminal's own colours come back at the end.
// Between pages, when input and output are both terminals, shows kMorePrompt, waits for a key
// on inFd and wipes the prompt. Returns false when a write fails or the wait ends without a
// key (a stop signal); the colours still come back when the output can take it.
bool ShowBulletin(std::string_view bulletin, const ConsoleMode& mode, int inFd, int outFd);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_BULLETIN_VIEW_H_
