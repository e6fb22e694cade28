#ifndef VESPERTON_EXPORT_ANSI_EXPORT_H_
#define VESPERTON_EXPORT_ANSI_EXPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar_date.h"

namespace vesperton {

// What the SAUCE record at the end of an ANSI file says about it. Texts are code page 437 and
// are cut to their field (35, 20 and 20 characters); a control byte (below 0x20, 0x7F) in them
// is written as "?".
struct SauceFields {
  std::string title;
  std::string author;
  std::string group;
  CalendarDate date;
};

// The 128-byte SAUCE record (version "00") of an ANSI text `width` columns wide and `lines`
// lines long, whose bytes before the end-of-file byte number `fileSize`: space-padded texts,
// little-endian numbers, "IBM VGA" as the font, no comments, and no flags (so iCE colours off:
// a background from 8 up blinks).
std::string SauceRecord(const SauceFields& fields, std::uint32_t fileSize, std::uint16_t width,
                        std::uint16_t lines);

// The SGR sequence of a PC attribute byte for ANSI viewers of the BBS world: a reset, bold for a
// bright foreground (8-15), blink for a background from 8 up, then foreground 30-37 and
// background 40-47.
std::string AnsiSgr(std::uint8_t attribute);

// A bulletin as an ANSI file that any board program can show: its code page 437 bytes and
// CR LF line ends as they are (a lone LF becomes CR LF), each host colour code as its AnsiSgr,
// "@PAUSE@" left out, a reset at the end, then the end-of-file byte 0x1A and the SAUCE record
// (80 columns, the lines the bulletin shows). Control bytes that a terminal would act on
// (below 0x20, ESC and a lone CR among them, and DEL) become "?", so that nothing in a caller's
// name or city can move the cursor or end the file early.
std::string ExportAnsi(std::string_view bulletin, const SauceFields& sauce);

}  // namespace vesperton

#endif  // VESPERTON_EXPORT_ANSI_EXPORT_H_
