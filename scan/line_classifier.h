#ifndef VESPERTON_SCAN_LINE_CLASSIFIER_H_
#define VESPERTON_SCAN_LINE_CLASSIFIER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesperton {

enum class LineKind { Other, Separator, Logon, Logoff, DroppedLogoff };

// Phrases an activity line may carry; one line may carry several.
// Bits of ClassifiedLine::activity.
struct ActivityMark {
  static constexpr unsigned kMessageLeft = 1u << 0;   // "message left"
  static constexpr unsigned kUploaded = 1u << 1;      // "UPLOADED"
  static constexpr unsigned kDownloaded = 1u << 2;    // "downloaded"
  static constexpr unsigned kBulletinRead = 1u << 3;  // "Bulletin"
  static constexpr unsigned kNewUserAdded = 1u << 4;  // "New user added"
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

// The phrases of the log's rules in groups, so that a scan looks only for what its caller will
// use: most lines of a long log need one group or none.
// Bits of a choice of groups.
struct PhraseGroup {
  static constexpr unsigned kHostEventPhrases = 1u << 0;    // "ILLEGAL", "DENIED ACCESS", ...
  static constexpr unsigned kLogoffPhrases = 1u << 1;       // "Off by", "Signed", "EXCEEDED", ...
  static constexpr unsigned kActivityPhrases = 1u << 2;     // "message left", "UPLOADED", ...
  static constexpr unsigned kLogonPiecePhrases = 1u << 3;   // "] - " and the connection phrases
  static constexpr unsigned kLogoffPiecePhrases = 1u << 4;  // "Logged: " and " with "
  static constexpr unsigned kAllPhrases = (1u << 5) - 1;
};

// The phrases the log's rules look for, found in one pass over a line: the host-event test,
// the kind, the pieces and the activity marks all come from it, so that a line's bytes are
// looked at once however many phrases it is tested for (only the "[" of a logon line is looked
// for apart). Keeps no reference to the line; the pieces are taken from the line given, which
// must be the one scanned. A phrase of a group not looked for counts as absent.
class LineScan {
 public:
  // A scan that found nothing, for a line whose kind needs none (see ClassifyingNeedsScan).
  LineScan() = default;
  // groups: PhraseGroup bits.
  explicit LineScan(std::string_view line, unsigned groups = PhraseGroup::kAllPhrases);

  // Whether the scan looked for the phrases of all of `groups`.
  bool LookedFor(unsigned groups) const { return (groups_ & groups) == groups; }
  // Holds "ILLEGAL", "DENIED ACCESS", "EVENT", "POSTCALL", "READY FOR CALLS" or "BBS ERROR".
  bool IsHostEvent() const;
  // Holds "Off by": a dropped carrier, whatever else the line says.
  bool IsDroppedLogoff() const;
  // Holds "Signed", "EXCEEDED", "FORCED OFF" or "NO ACTIVITY".
  bool IsLogoff() const;
  unsigned ActivityMarks() const;  // ActivityMark bits
  LogonPieces LogonPiecesOf(std::string_view line) const;
  LogoffPieces LogoffPiecesOf(std::string_view line) const;

 private:
  static constexpr int kPhraseCount = 22;  // the classifier's own list

  // Checks the phrases the pair of bytes at `at` is a key of (its entry in the pair table).
  void CheckPair(unsigned phrases, const unsigned char* bytes, std::size_t at, std::size_t size);
  // Records the phrase when it is looked for, starts at `at` and was not found before.
  void Check(int phrase, const unsigned char* bytes, std::size_t at, std::size_t size);
  // 1-based position of a phrase's first occurrence, 0 when absent.
  std::int64_t PositionOf(int phrase) const;
  bool Contains(int phrase) const { return (found_ >> phrase) & 1u; }

  unsigned groups_ = 0;
  std::uint32_t wanted_ = 0;      // a bit per phrase looked for
  std::uint32_t found_ = 0;       // a bit per phrase
  std::size_t at_[kPhraseCount];  // 0-based first positions; set for the phrases found only
};

// What the third character alone tells of a line (fewer than 3 characters: Other). Asked of
// every line of a log, so it is inline.
enum class LineShape { Other, Separator, Activity, TimeStamped };
inline LineShape ShapeOf(std::string_view line) {
  if (line.size() < 3) return LineShape::Other;
  switch (line[2]) {
    case '-':
      return LineShape::Separator;
    case ' ':
      return LineShape::Activity;
    case ':':
      return LineShape::TimeStamped;
    default:
      return LineShape::Other;
  }
}

// The date piece a logon line has: its last 8 characters (the whole line when shorter).
inline std::string_view LogonDateOf(std::string_view line) {
  return line.size() > 8 ? line.substr(line.size() - 8) : line;
}

// Whether a line is a logon line: time-stamped and without any logoff phrase.
bool IsLogonLine(std::string_view line);

// Decides what a log line is and takes its pieces. Counts nothing: the caller applies the
// activity marks under its report-date test.
ClassifiedLine ClassifyLine(std::string_view line);

// Whether classifying the line needs a LineScan of it: logon and logoff lines always, activity
// lines only for their marks. A scan loop skips scanning lines whose marks would not count.
bool ClassifyingNeedsScan(std::string_view line, bool activityMarksWanted);
// ClassifyLine for a scan loop, from the line's scan (or LineScan() where none is needed) into
// *into. Only the pieces of the line's kind are set, and only when the scan looked for their
// phrases (a logon line's date is always set); the others keep what they held, which spares
// clearing the whole record for every line. The kind is right when the scan looked for the logoff
// phrases (time-stamped lines), the marks when it looked for the activity phrases.
void ClassifyScannedLine(std::string_view line, const LineScan& scan, ClassifiedLine* into);

// A line about the host itself ("EVENT", "POSTCALL", ...), skipped before classification.
bool IsHostEventLine(std::string_view line);

}  // namespace vesperton

#endif  // VESPERTON_SCAN_LINE_CLASSIFIER_H_
