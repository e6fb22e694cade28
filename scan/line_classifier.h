#ifndef VESPERTON_SCAN_LINE_CLASSIFIER_H_
#define VESPERTON_SCAN_LINE_CLASSIFIER_H_

#include <string_view>

namespace vesperton {

enum class LineKind { Other, Separator, Logon, Logoff, DroppedLogoff };

// Phrases an activity line may carry; one line may carry several.
enum ActivityMark : unsigned {
  MessageLeft = 1u << 0,   // "message left"
  Uploaded = 1u << 1,      // "UPLOADED"
  Downloaded = 1u << 2,    // "downloaded"
  BulletinRead = 1u << 3,  // "Bulletin"
  NewUserAdded = 1u << 4,  // "New user added"
};

// Pieces of a logon line; views into the line, valid while it is unchanged.
struct LogonPieces {
  std::string_view time;   // characters 1 to 5
  std::string_view name;   // raw, 0 to 21 characters
  std::string_view city;   // raw, 0 to 21 characters
  std::string_view speed;  // 0 to 4 characters; empty without " at "
  std::string_view date;   // the last 8 characters
  bool isLocal = false;
};

// Pieces of a logoff line (regular or dropped carrier).
struct LogoffPieces {
  std::string_view time;         // characters 1 to 5
  std::string_view minutesText;  // between "Logged: " and " with "; empty when not usable
};

struct ClassifiedLine {
  LineKind kind = LineKind::Other;
  bool isActivityLine = false;  // third character a blank
  unsigned activity = 0;        // ActivityMark bits, for activity lines only
  LogonPieces logon;            // kind Logon only
  LogoffPieces logoff;          // kinds Logoff and DroppedLogoff only
};

// Decides what a log line is and takes its pieces. Counts nothing: the caller applies the
// activity marks under its report-date test.
ClassifiedLine ClassifyLine(std::string_view line);

// A line about the host itself ("EVENT", "POSTCALL", ...), skipped before classification.
bool IsHostEventLine(std::string_view line);

}  // namespace vesperton

#endif  // VESPERTON_SCAN_LINE_CLASSIFIER_H_
