#include "scan/line_classifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/text_ops.h"

namespace vesperton {
namespace {

constexpr std::size_t kMaxNameLength = 21;
constexpr std::size_t kMaxCityLength = 21;

// Every phrase a scan looks for; "[" is found apart, in logon lines only. Each phrase is keyed
// by two overlapping pairs of its bytes, at kKeyOffsets and one further, so that any occurrence
// has one of them at an even position: a scan only looks up every other pair of a line.
enum class Phrase : int {
  OffBy,
  Signed,
  Exceeded,
  ForcedOff,
  NoActivity,
  Illegal,
  DeniedAccess,
  Event,
  Postcall,
  ReadyForCalls,
  BbsError,
  MessageLeft,
  Uploaded,
  Downloaded,
  Bulletin,
  NewUserAdded,
  CitySeparator,
  OnLocally,
  At,
  LocalTomCatLogon,
  Logged,
  With,
};
constexpr int kPhraseTotal = static_cast<int>(Phrase::With) + 1;

constexpr int Index(Phrase phrase) { return static_cast<int>(phrase); }
constexpr std::uint32_t Bit(Phrase phrase) { return 1u << Index(phrase); }

constexpr std::string_view kPhrases[] = {
    "Off by",         "Signed",        "EXCEEDED",    "FORCED OFF", "NO ACTIVITY",
    "ILLEGAL",        "DENIED ACCESS", "EVENT",       "POSTCALL",   "READY FOR CALLS",
    "BBS ERROR",      "message left",  "UPLOADED",    "downloaded", "Bulletin",
    "New user added", "] - ",          " on locally", " at ",       " Local TomCat! logon",
    "Logged: ",       " with ",
};
static_assert(std::size(kPhrases) == kPhraseTotal);

// Where each phrase's key pairs start: where its pairs are rare in the rest of a log line
// ("ff" of "Off by" would stop at every "off"), so that few lookups need a comparison.
constexpr std::size_t kKeyOffsets[] = {0, 0, 0, 7, 4, 2, 8, 0, 0, 0, 0,
                                       3, 3, 1, 0, 0, 0, 1, 0, 7, 1, 0};
static_assert(std::size(kKeyOffsets) == kPhraseTotal);

constexpr std::uint32_t kLogoffPhrases =
    Bit(Phrase::Signed) | Bit(Phrase::Exceeded) | Bit(Phrase::ForcedOff) | Bit(Phrase::NoActivity);
constexpr std::uint32_t kHostEventPhrases = Bit(Phrase::Illegal) | Bit(Phrase::DeniedAccess) |
                                            Bit(Phrase::Event) | Bit(Phrase::Postcall) |
                                            Bit(Phrase::ReadyForCalls) | Bit(Phrase::BbsError);

// The phrases of each PhraseGroup bit, in the order of the bits.
constexpr std::uint32_t kGroupPhrases[] = {
    kHostEventPhrases,
    Bit(Phrase::OffBy) | kLogoffPhrases,
    Bit(Phrase::MessageLeft) | Bit(Phrase::Uploaded) | Bit(Phrase::Downloaded) |
        Bit(Phrase::Bulletin) | Bit(Phrase::NewUserAdded),
    Bit(Phrase::CitySeparator) | Bit(Phrase::OnLocally) | Bit(Phrase::At) |
        Bit(Phrase::LocalTomCatLogon),
    Bit(Phrase::Logged) | Bit(Phrase::With),
};
static_assert(PhraseGroup::kAllPhrases == (1u << std::size(kGroupPhrases)) - 1);

constexpr std::uint32_t PhrasesOfGroups(unsigned groups) {
  std::uint32_t phrases = 0;
  for (std::size_t group = 0; group < std::size(kGroupPhrases); ++group) {
    if ((groups >> group) & 1u) phrases |= kGroupPhrases[group];
  }
  return phrases;
}
static_assert(PhrasesOfGroups(PhraseGroup::kAllPhrases) == (1u << kPhraseTotal) - 1,
              "a phrase is in no group");

// PhrasesOfGroups for every choice of groups, looked up for every scan.
constexpr std::array<std::uint32_t, PhraseGroup::kAllPhrases + 1> MakePhrasesOf() {
  std::array<std::uint32_t, PhraseGroup::kAllPhrases + 1> phrases{};
  for (unsigned groups = 0; groups <= PhraseGroup::kAllPhrases; ++groups) {
    phrases[groups] = PhrasesOfGroups(groups);
  }
  return phrases;
}
constexpr std::array<std::uint32_t, PhraseGroup::kAllPhrases + 1> kPhrasesOf = MakePhrasesOf();

// A line's bytes from `at` in little-endian order, as one number: two for a pair, eight for a
// phrase's head.
template <typename Word>
Word LoadLittle(const unsigned char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    Word swapped = 0;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      swapped |= static_cast<Word>(((word >> (8 * i)) & 0xFF) << (8 * (sizeof word - 1 - i)));
    }
    return swapped;
  }
  return word;
}

constexpr std::size_t PairKey(char first, char second) {
  return static_cast<unsigned char>(first) | std::size_t{static_cast<unsigned char>(second)} << 8;
}

// For each pair of bytes: in the low byte 1 + the phrase whose first key pair it is, in the
// high byte 1 + the phrase whose second key pair it is; 0 for none.
using PairTable = std::array<std::uint16_t, 1u << 16>;

constexpr PairTable MakePairTable() {
  PairTable table{};
  for (int phrase = 0; phrase < kPhraseTotal; ++phrase) {
    const std::string_view key = kPhrases[phrase].substr(kKeyOffsets[phrase]);
    table[PairKey(key[0], key[1])] |= static_cast<std::uint16_t>(phrase + 1);
    table[PairKey(key[1], key[2])] |= static_cast<std::uint16_t>((phrase + 1) << 8);
  }
  return table;
}

// Both key pairs lie inside the phrase and no two phrases share a slot: each phrase must come
// back out of the table as it went in.
constexpr bool KeysAreDistinct() {
  const PairTable table = MakePairTable();
  for (int phrase = 0; phrase < kPhraseTotal; ++phrase) {
    if (kKeyOffsets[phrase] + 3 > kPhrases[phrase].size()) return false;
    const std::string_view key = kPhrases[phrase].substr(kKeyOffsets[phrase]);
    if ((table[PairKey(key[0], key[1])] & 0xFF) != phrase + 1) return false;
    if ((table[PairKey(key[1], key[2])] >> 8) != phrase + 1) return false;
  }
  return true;
}
static_assert(KeysAreDistinct(), "two phrases share a key pair in the same slot");

constexpr PairTable kPhrasesOfPair = MakePairTable();

// The first eight bytes of a phrase (fewer for a short one) and which of them count, so that a
// candidate is mostly settled by one comparison instead of a call to memcmp.
struct PhraseHead {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};

constexpr std::array<PhraseHead, kPhraseTotal> MakePhraseHeads() {
  std::array<PhraseHead, kPhraseTotal> heads{};
  for (int phrase = 0; phrase < kPhraseTotal; ++phrase) {
    const std::string_view text = kPhrases[phrase];
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
      heads[phrase].bytes |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
      heads[phrase].mask |= std::uint64_t{0xFF} << (8 * i);
    }
  }
  return heads;
}

constexpr std::array<PhraseHead, kPhraseTotal> kPhraseHeads = MakePhraseHeads();

// Whether the phrase starts at `at`, with `left` bytes of the line from there on.
inline bool PhraseAt(int phrase, const unsigned char* at, std::size_t left) {
  const std::string_view text = kPhrases[phrase];
  if (left < 8) return left >= text.size() && std::memcmp(at, text.data(), text.size()) == 0;
  const PhraseHead& head = kPhraseHeads[phrase];
  if ((LoadLittle<std::uint64_t>(at) & head.mask) != head.bytes) return false;
  return text.size() <= 8 ||
         (left >= text.size() && std::memcmp(at + 8, text.data() + 8, text.size() - 8) == 0);
}

// A piece of the line by the take rule; a count below 1, which a phrase standing before the
// piece's start gives, takes nothing. Every start here is 1 or more.
std::string_view Piece(std::string_view line, std::int64_t start, std::int64_t count) {
  return TakeMiddle(line, start, std::max<std::int64_t>(count, 0));
}

std::int64_t AtMost(std::int64_t value, std::size_t limit) {
  return std::min(value, static_cast<std::int64_t>(limit));
}

}  // namespace

inline void LineScan::Check(int phrase, const unsigned char* bytes, std::size_t at,
                            std::size_t size) {
  if (((wanted_ & ~found_) >> phrase & 1u) == 0 || !PhraseAt(phrase, bytes + at, size - at)) {
    return;
  }
  found_ |= 1u << phrase;
  at_[phrase] = at;
}

inline void LineScan::CheckPair(unsigned phrases, const unsigned char* bytes, std::size_t at,
                                std::size_t size) {
  // A phrase keyed here by its second pair starts a byte earlier than one keyed by its first,
  // so it goes first: for a phrase keyed both ways only the first occurrence counts.
  if (const int phrase = static_cast<int>(phrases >> 8) - 1; phrase >= 0) {
    const std::size_t back = kKeyOffsets[phrase] + 1;
    if (at >= back) Check(phrase, bytes, at - back, size);
  }
  if (const int phrase = static_cast<int>(phrases & 0xFF) - 1; phrase >= 0) {
    const std::size_t back = kKeyOffsets[phrase];
    if (at >= back) Check(phrase, bytes, at - back, size);
  }
}

LineScan::LineScan(std::string_view line, unsigned groups)
    : groups_(groups & PhraseGroup::kAllPhrases),
      wanted_(kPhrasesOf[groups & PhraseGroup::kAllPhrases]) {
  static_assert(kPhraseTotal == kPhraseCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  std::size_t at = 0;
  // Four pairs at a time: most lines hold only a few candidates, so one test settles most steps.
  for (; at + 8 <= size; at += 8) {
    const unsigned first = kPhrasesOfPair[LoadLittle<std::uint16_t>(bytes + at)];
    const unsigned second = kPhrasesOfPair[LoadLittle<std::uint16_t>(bytes + at + 2)];
    const unsigned third = kPhrasesOfPair[LoadLittle<std::uint16_t>(bytes + at + 4)];
    const unsigned fourth = kPhrasesOfPair[LoadLittle<std::uint16_t>(bytes + at + 6)];
    if ((first | second | third | fourth) == 0) continue;
    if (first != 0) CheckPair(first, bytes, at, size);
    if (second != 0) CheckPair(second, bytes, at + 2, size);
    if (third != 0) CheckPair(third, bytes, at + 4, size);
    if (fourth != 0) CheckPair(fourth, bytes, at + 6, size);
  }
  for (; at + 1 < size; at += 2) {
    const unsigned phrases = kPhrasesOfPair[LoadLittle<std::uint16_t>(bytes + at)];
    if (phrases != 0) CheckPair(phrases, bytes, at, size);
  }
}

bool LineScan::IsHostEvent() const { return (found_ & kHostEventPhrases) != 0; }

std::int64_t LineScan::PositionOf(int phrase) const {
  return Contains(phrase) ? static_cast<std::int64_t>(at_[phrase]) + 1 : 0;
}

bool LineScan::IsDroppedLogoff() const { return Contains(Index(Phrase::OffBy)); }

bool LineScan::IsLogoff() const { return (found_ & kLogoffPhrases) != 0; }

unsigned LineScan::ActivityMarks() const {
  unsigned marks = 0;
  if (Contains(Index(Phrase::MessageLeft))) marks |= ActivityMark::kMessageLeft;
  if (Contains(Index(Phrase::Uploaded))) marks |= ActivityMark::kUploaded;
  if (Contains(Index(Phrase::Downloaded))) marks |= ActivityMark::kDownloaded;
  if (Contains(Index(Phrase::Bulletin))) marks |= ActivityMark::kBulletinRead;
  if (Contains(Index(Phrase::NewUserAdded))) marks |= ActivityMark::kNewUserAdded;
  return marks;
}

LogonPieces LineScan::LogonPiecesOf(std::string_view line) const {
  LogonPieces pieces;
  pieces.time = Piece(line, 1, 5);
  const std::size_t bracket = line.find('[');
  const std::int64_t bracketPosition =
      bracket == std::string_view::npos ? 0 : static_cast<std::int64_t>(bracket) + 1;
  std::int64_t nameLength = std::clamp<std::int64_t>(bracketPosition - 8, 0, kMaxNameLength);
  pieces.name = Piece(line, 7, nameLength);

  std::int64_t cityStart = PositionOf(Index(Phrase::CitySeparator)) + 4;
  std::int64_t cityLength = 0;
  if (std::int64_t local = PositionOf(Index(Phrase::OnLocally)); local > 0) {
    cityLength = AtMost(local - cityStart, kMaxCityLength);
    pieces.isLocal = true;
  } else if (std::int64_t at = PositionOf(Index(Phrase::At)); at > 0) {
    cityLength = AtMost(at - cityStart, kMaxCityLength);
    pieces.speed = Piece(line, at + 4, 4);
  } else if (Contains(Index(Phrase::LocalTomCatLogon))) {
    cityLength = 5;
    pieces.isLocal = true;
  }
  // A "] - " after the connection phrase gives a negative length: the city is then empty.
  pieces.city = Piece(line, cityStart, cityLength);

  pieces.date = LogonDateOf(line);
  return pieces;
}

LogoffPieces LineScan::LogoffPiecesOf(std::string_view line) const {
  LogoffPieces pieces;
  pieces.time = Piece(line, 1, 5);
  std::int64_t logged = PositionOf(Index(Phrase::Logged));
  std::int64_t with = PositionOf(Index(Phrase::With));
  // Without "Logged: ", or with " with " before it, there is no minutes text: 0 minutes.
  if (logged > 0 && with > 0) pieces.minutesText = Piece(line, logged + 8, with - (logged + 8));
  return pieces;
}

bool IsLogonLine(std::string_view line) {
  if (ShapeOf(line) != LineShape::TimeStamped) return false;
  const LineScan scan(line, PhraseGroup::kLogoffPhrases);
  return !scan.IsDroppedLogoff() && !scan.IsLogoff();
}

bool ClassifyingNeedsScan(std::string_view line, bool activityMarksWanted) {
  // Separators and other lines are known by their third character alone.
  if (line.size() < 3) return false;
  return line[2] == ':' || (line[2] == ' ' && activityMarksWanted);
}

void ClassifyScannedLine(std::string_view line, const LineScan& scan, ClassifiedLine* into) {
  into->kind = LineKind::Other;
  into->isActivityLine = false;
  into->activity = 0;
  switch (ShapeOf(line)) {
    case LineShape::Other:
      return;
    case LineShape::Separator:
      into->kind = LineKind::Separator;
      return;
    case LineShape::Activity:
      into->isActivityLine = true;
      into->activity = scan.ActivityMarks();
      return;
    case LineShape::TimeStamped:
      break;
  }
  if (scan.IsDroppedLogoff()) {
    into->kind = LineKind::DroppedLogoff;
    if (scan.LookedFor(PhraseGroup::kLogoffPiecePhrases)) into->logoff = scan.LogoffPiecesOf(line);
  } else if (scan.IsLogoff()) {
    into->kind = LineKind::Logoff;
    if (scan.LookedFor(PhraseGroup::kLogoffPiecePhrases)) into->logoff = scan.LogoffPiecesOf(line);
  } else {
    into->kind = LineKind::Logon;
    if (scan.LookedFor(PhraseGroup::kLogonPiecePhrases)) {
      into->logon = scan.LogonPiecesOf(line);
    } else {
      into->logon.date = LogonDateOf(line);  // what decides whether the call counts at all
    }
  }
}

ClassifiedLine ClassifyLine(std::string_view line) {
  ClassifiedLine result;
  const LineScan scan = ClassifyingNeedsScan(line, true) ? LineScan(line) : LineScan();
  ClassifyScannedLine(line, scan, &result);
  return result;
}

bool IsHostEventLine(std::string_view line) { return LineScan(line).IsHostEvent(); }

}  // namespace vesperton
