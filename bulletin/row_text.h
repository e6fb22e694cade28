#ifndef VESPERTON_BULLETIN_ROW_TEXT_H_
#define VESPERTON_BULLETIN_ROW_TEXT_H_

#include <string>
#include <string_view>

#include "scan/call_record.h"

namespace vesperton {

// How a program's rows differ: in the cleaned name and in the echo on the status screen.
struct RowStyle {
  bool keepsLeadingBlanksOfName = false;  // the same-day report keeps them
  bool echoPadsSpeed = true;              // speed text filled with blanks to 5 in the echo
  bool echoClosesFrame = true;            // echo ends with the blanks and the frame's side
};

// The row of one remote call: as it stands in the bulletin (colour codes, no line end) and as
// it is echoed on the status screen (no colour codes, without the frame side and its blank).
struct RowTexts {
  std::string rowText;
  std::string rowScreenText;
};

// Every byte that is not a capital letter becomes a blank; leading blanks then go, unless kept.
std::string CleanCallerName(std::string_view raw, bool keepLeadingBlanks);

// The connect speed as a row shows it: "????" for a logon line without one.
std::string_view SpeedText(const CallRecord& call);

// The whole row of an ended call: frame side, cleaned name, city, speed ("????" without one),
// messages, uploads and downloads right-aligned in 3 (a wider count is written whole), logon
// time, then by call.ending the logoff time and the "(d/c)" mark where due, and the right side.
// In rowText every byte of the city and the speed below 32, 127 or "@" is a blank, so that no
// escape sequence, line end or host code ("@0C@", "@PAUSE@") a caller registered reaches the
// board's callers; the screen echo shows them as taken. Reuses the capacity of *row.
void MakeRowTexts(const CallRecord& call, const RowStyle& style, RowTexts* row);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_ROW_TEXT_H_
