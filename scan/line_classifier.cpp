#include "scan/line_classifier.h"

#include <algorithm>
#include <cstdint>

namespace vesperton {
namespace {

constexpr std::size_t kMaxNameLength = 21;
constexpr std::size_t kMaxCityLength = 21;

bool Contains(std::string_view line, std::string_view phrase) {
  return line.find(phrase) != std::string_view::npos;
}

// 1-based position of the phrase's first occurrence, 0 when absent: positions in the
// piece rules are counted this way.
std::int64_t PositionOf(std::string_view line, std::string_view phrase) {
  std::size_t at = line.find(phrase);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// `count` characters from 1-based `start`; what is there when the line ends sooner, empty for a
// start past the end or a count below 1.
std::string_view Piece(std::string_view line, std::int64_t start, std::int64_t count) {
  if (start < 1 || count < 1 || start > static_cast<std::int64_t>(line.size())) return {};
  return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::int64_t AtMost(std::int64_t value, std::size_t limit) {
  return std::min(value, static_cast<std::int64_t>(limit));
}

LogonPieces ParseLogonLine(std::string_view line) {
  LogonPieces pieces;
  pieces.time = Piece(line, 1, 5);
  std::int64_t name_length = std::clamp<std::int64_t>(PositionOf(line, "[") - 8, 0, kMaxNameLength);
  pieces.name = Piece(line, 7, name_length);

  std::int64_t city_start = PositionOf(line, "] - ") + 4;
  std::int64_t city_length = 0;
  if (std::int64_t local = PositionOf(line, " on locally"); local > 0) {
    city_length = AtMost(local - city_start, kMaxCityLength);
    pieces.isLocal = true;
  } else if (std::int64_t at = PositionOf(line, " at "); at > 0) {
    city_length = AtMost(at - city_start, kMaxCityLength);
    pieces.speed = Piece(line, at + 4, 4);
  } else if (Contains(line, " Local TomCat! logon")) {
    city_length = 5;
    pieces.isLocal = true;
  }
  // A "] - " after the connection phrase gives a negative length: the city is then empty.
  pieces.city = Piece(line, city_start, city_length);

  pieces.date = line.size() > 8 ? line.substr(line.size() - 8) : line;
  return pieces;
}

LogoffPieces ParseLoggedMinutes(std::string_view line) {
  LogoffPieces pieces;
  pieces.time = Piece(line, 1, 5);
  std::int64_t logged = PositionOf(line, "Logged: ");
  std::int64_t with = PositionOf(line, " with ");
  // Without "Logged: ", or with " with " before it, there is no minutes text: 0 minutes.
  if (logged > 0 && with > 0) pieces.minutesText = Piece(line, logged + 8, with - (logged + 8));
  return pieces;
}

unsigned ActivityMarks(std::string_view line) {
  unsigned marks = 0;
  if (Contains(line, "message left")) marks |= MessageLeft;
  if (Contains(line, "UPLOADED")) marks |= Uploaded;
  if (Contains(line, "downloaded")) marks |= Downloaded;
  if (Contains(line, "Bulletin")) marks |= BulletinRead;
  if (Contains(line, "New user added")) marks |= NewUserAdded;
  return marks;
}

}  // namespace

ClassifiedLine ClassifyLine(std::string_view line) {
  ClassifiedLine result;
  if (line.size() < 3) return result;
  switch (line[2]) {
    case '-':
      result.kind = LineKind::Separator;
      return result;
    case ' ':
      result.isActivityLine = true;
      result.activity = ActivityMarks(line);
      return result;
    case ':':
      break;
    default:
      return result;
  }
  if (Contains(line, "Off by")) {
    result.kind = LineKind::DroppedLogoff;
    result.logoff = ParseLoggedMinutes(line);
  } else if (Contains(line, "Signed") || Contains(line, "EXCEEDED") ||
             Contains(line, "FORCED OFF") || Contains(line, "NO ACTIVITY")) {
    result.kind = LineKind::Logoff;
    result.logoff = ParseLoggedMinutes(line);
  } else {
    result.kind = LineKind::Logon;
    result.logon = ParseLogonLine(line);
  }
  return result;
}

bool IsHostEventLine(std::string_view line) {
  return Contains(line, "ILLEGAL") || Contains(line, "DENIED ACCESS") || Contains(line, "EVENT") ||
         Contains(line, "POSTCALL") || Contains(line, "READY FOR CALLS") ||
         Contains(line, "BBS ERROR");
}

}  // namespace vesperton
