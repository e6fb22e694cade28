/*
 * Tests the line classifier against hand-written cases, against offset sweeps that move each
 * phrase through even and odd positions up to the line's end, and against a plain reference that
 * runs one search per phrase. A randomized comparison builds 20000 lines from phrases and their
 * fragments, then checks ClassifyLine, IsHostEventLine and every choice of phrase groups for
 * LineScan and ClassifyScannedLine. Render is the common yardstick: it turns a ClassifiedLine into
 * one string, so that a single comparison covers the kind and every piece.
 */
#include "scan/line_classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vesperton {
namespace {

// One line of text per classified line, so that a failing case shows every piece at once.
std::string Render(const ClassifiedLine& line) {
  // Only the pieces of the line's kind are printed, so pieces that ClassifyScannedLine leaves over
  // from an earlier line of another kind never change the result.
  switch (line.kind) {
    case LineKind::Other:
      // The marks print as a decimal sum of ActivityMark bits: "UPLOADED and downloaded" gives 2 |
      // 4 = 6.
      return line.isActivityLine ? "Activity " + std::to_string(line.activity) : "Other";
    case LineKind::Separator:
      return "Separator";
    case LineKind::Logon:
      return "Logon [" + std::string(line.logon.time) + "][" + std::string(line.logon.name) + "][" +
             std::string(line.logon.city) + "][" + std::string(line.logon.speed) + "][" +
             std::string(line.logon.date) + "]" + (line.logon.isLocal ? " local" : "");
    case LineKind::Logoff:
    case LineKind::DroppedLogoff:
      return std::string(line.kind == LineKind::Logoff ? "Logoff [" : "Dropped [") +
             std::string(line.logoff.time) + "][" + std::string(line.logoff.minutesText) + "]";
  }
  // Reached only for a kind value outside the enumerators.
  return "?";
}

// "ab:" is time-stamped and has no logoff phrase, so it is a Logon. piece(1, 5) stops at the end
// and gives "ab:". The line is shorter than 8, so the date is the whole line, and with no "[" the
// name is empty.
TEST(ClassifyLine, KindsAndPieces) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {"", "Other"},
      {"1", "Other"},
      {"12", "Other"},
      {"12-31-91 anything", "Separator"},
      {"---", "Separator"},
      {"ab:", "Logon [ab:][][][][ab:]"},
      {"x:y", "Other"},
      {"ab?", "Other"},
      {"14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
       "Logon [14:05][JOHN SMITH][SPRINGFIELD, IL][2400][12-31-91]"},
      {"09:12 SYSOP [1] - HOME on locally 12-31-91",
       "Logon [09:12][SYSOP][HOME][][12-31-91] local"},
      {"10:00 ANN [7] - TOWN Local TomCat! logon 12/31/91",
       "Logon [10:00][ANN][TOWN ][][12/31/91] local"},
      // " at " wins over the TomCat phrase: a remote call.
      {"10:00 ANN [7] - TOWN at 9600 Local TomCat! logon 12/31/91",
       "Logon [10:00][ANN][TOWN][9600][12/31/91]"},
      // No connection phrase: no city, no speed, not local.
      {"10:00 ANN [7] - TOWN 12-31-91", "Logon [10:00][ANN][][][12-31-91]"},
      // Name cut to 21, city cut to 21.
      {"10:00 ABCDEFGHIJKLMNOPQRSTUVWXYZ [7] - 123456789012345678901234 at 2400 12-31-91",
       "Logon [10:00][ABCDEFGHIJKLMNOPQRSTU][123456789012345678901][2400][12-31-91]"},
      // "[" at 8 or before, or missing, gives an empty name; no "] - " starts the city at 4.
      {"10:00 [7] - CITY at 2400 12-31-91", "Logon [10:00][][CITY][2400][12-31-91]"},
      {"10:00 BOB at 1200", "Logon [10:00][][00 BOB][1200][ at 1200]"},
      // Speed at the very end of the line is shorter than 4.
      {"10:00 BOB [1] - X at 24", "Logon [10:00][BOB][X][24][ X at 24]"},
      // "] - " after the connection phrase: a negative length gives an empty city.
      {"10:00 BOB at 2400 [1] - X 12-31-91", "Logon [10:00][BOB at 2400][][2400][12-31-91]"},
      {"14:37 Signed off. Logged: 32 with 1 call", "Logoff [14:37][32]"},
      {"14:37 Time EXCEEDED. Logged: 1 2 with 0", "Logoff [14:37][1 2]"},
      {"14:37 FORCED OFF Logged: 3 with", "Logoff [14:37][]"},
      {"14:37 NO ACTIVITY Logged:  7  with x", "Logoff [14:37][ 7 ]"},
      {"14:37 Off by carrier. Signed Logged: 7 with 1", "Dropped [14:37][7]"},
      {"14:37 Signed off", "Logoff [14:37][]"},
      {"14:37 Signed off with Logged: 5", "Logoff [14:37][]"},
      {"14:37 Signed with 5", "Logoff [14:37][]"},
      {"     message left to ALL", "Activity 1"},
      {"   UPLOADED and downloaded", "Activity 6"},
      {"   message left, message left, Bulletin", "Activity 9"},
      {"   uploaded DOWNLOADED bulletin", "Activity 0"},
      {"   New user added", "Activity 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Render(ClassifyLine(c.line)), c.expected);
  }
}

// The phrases are matched case-sensitively, so a lowercase "event" is not a host event.
TEST(IsHostEventLine, AnyOfTheSixPhrases) {
  struct Case {
    std::string line;
    bool expected;
  } cases[] = {
      {"03:00 EVENT 1 started", true},
      {"03:05 POSTCALL done", true},
      {"08:00 READY FOR CALLS", true},
      {"12:00 ILLEGAL password", true},
      {"12:01 DENIED ACCESS to JOE", true},
      {"15:00 BBS ERROR 4", true},
      {"03:00 event 1", false},
      {"14:05 JOHN [1] - X at 2400 12-31-91", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsHostEventLine(c.line), c.expected);
  }
}

// A scan looks up only every other pair of bytes: each phrase is tried at even and odd
// offsets, ending at the line's end, and one byte short of it.
TEST(LineScan, FindsEachPhraseAtAnyOffsetUpToTheLineEnd) {
  struct Case {
    std::string start;  // the first three characters, which pick the rule
    std::string phrase;
    std::string expected;  // the line's kind and marks with the whole phrase; short, none
  } cases[] = {
      {"14:", "Off by", "Dropped"},      {"14:", "Signed", "Logoff"},
      {"14:", "EXCEEDED", "Logoff"},     {"14:", "FORCED OFF", "Logoff"},
      {"14:", "NO ACTIVITY", "Logoff"},  {"   ", "message left", "Activity 1"},
      {"   ", "UPLOADED", "Activity 2"}, {"   ", "downloaded", "Activity 4"},
      {"   ", "Bulletin", "Activity 8"}, {"   ", "New user added", "Activity 16"},
  };
  // Cuts the rendering at " [" so only the kind and any marks remain, such as "Logoff" or
  // "Activity 2".
  const auto kind = [](const std::string& line) {
    const std::string rendered = Render(ClassifyLine(line));
    return rendered.substr(0, rendered.find(" ["));
  };
  for (const Case& c : cases) {
    // Once its last byte is dropped the phrase is gone, so a time-stamped line falls back to Logon
    // and an activity line carries no marks.
    const std::string none = c.start == "14:" ? "Logon" : "Activity 0";
    // Ten paddings put the phrase's first byte at both parities several times, which covers both
    // halves of the pair lookup.
    for (std::size_t pad = 0; pad < 10; ++pad) {
      const std::string line = c.start + std::string(pad, 'x') + c.phrase;
      SCOPED_TRACE(line);
      EXPECT_EQ(kind(line), c.expected);
      // A trailing byte checks the phrase away from the end, and dropping the last byte checks
      // that a phrase cut short by the end is not found.
      EXPECT_EQ(kind(line + "."), c.expected);
      EXPECT_EQ(kind(line.substr(0, line.size() - 1)), none);
    }
  }
}

TEST(LineScan, HostEventPhrasesAtAnyOffsetUpToTheLineEnd) {
  for (const std::string phrase :
       {"ILLEGAL", "DENIED ACCESS", "EVENT", "POSTCALL", "READY FOR CALLS", "BBS ERROR"}) {
    for (std::size_t pad = 0; pad < 10; ++pad) {
      const std::string line = std::string(pad, ' ') + phrase;
      SCOPED_TRACE(line);
      EXPECT_TRUE(IsHostEventLine(line));
      EXPECT_TRUE(IsHostEventLine(line + " x"));
      EXPECT_FALSE(IsHostEventLine(line.substr(0, line.size() - 1)));
      // Dropping the first byte checks that the match must begin at the phrase's own start.
      EXPECT_FALSE(IsHostEventLine(std::string(pad, ' ') + phrase.substr(1)));
    }
  }
}

// Every piece moves with the text before it: the positions must stay right at odd and even
// offsets alike.
TEST(LineScan, PiecesFollowTheirPhrasesAtAnyOffset) {
  // Name and city lengths add up to 9, so "[" and "] - " shift through both parities while " at "
  // and the date stay put.
  for (std::size_t length = 1; length <= 8; ++length) {
    const std::string name(length, 'N');
    const std::string city(9 - length, 'C');
    SCOPED_TRACE(name);
    EXPECT_EQ(Render(ClassifyLine("10:00 " + name + " [7] - " + city + " at 9600 12-31-91")),
              "Logon [10:00][" + name + "][" + city + "][9600][12-31-91]");
    EXPECT_EQ(Render(ClassifyLine("10:00 " + name + " [7] - " + city + " on locally 12-31-91")),
              "Logon [10:00][" + name + "][" + city + "][][12-31-91] local");
    // The TomCat case takes a fixed 5 characters after "] - ". With a one-character city that is
    // "C Loc". Since there is no date, the date piece is the last 8 characters, "t! logon".
    EXPECT_EQ(
        Render(ClassifyLine("10:00 " + name + " [7] - " + city + " Local TomCat! logon")),
        "Logon [10:00][" + name + "][" + (city + " Loca").substr(0, 5) + "][][t! logon] local");
    // The name after "Signed" shifts "Logged: " and " with " through both parities.
    EXPECT_EQ(Render(ClassifyLine("14:37 Signed" + name + " Logged: 12 with 1 call")),
              "Logoff [14:37][12]");
  }
}

// Each piece comes from the first "Logged: ", " with ", "[", "] - " and " at ". In the last case "
// on locally" is tried before " at ", so the call is local and has no speed.
TEST(LineScan, PiecesComeFromTheFirstOccurrences) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {"14:37 Signed. Logged: 5 with Logged: 7 with 1", "Logoff [14:37][5]"},
      {"14:37 Off by. Logged: 5 with 1 with 2", "Dropped [14:37][5]"},
      {"10:00 AL [1] - X at 2400 [2] - Y at 9600 12-31-91", "Logon [10:00][AL][X][2400][12-31-91]"},
      {"10:00 AL [1] - X on locally at 9600 12-31-91", "Logon [10:00][AL][X][][12-31-91] local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Render(ClassifyLine(c.line)), c.expected);
  }
}

// A scan loop skips the scan where the classification would not use it.
TEST(ClassifyingNeedsScan, LogonsAndLogoffsAlwaysActivityOnlyForItsMarks) {
  // "14:" needs a scan even with nothing after the stamp, because a time-stamped line may be a
  // logon or a logoff.
  struct Case {
    std::string line;
    bool marksWanted;
    bool expected;
  } cases[] = {
      {"14:37 Signed off", false, true},
      {"14:", false, true},
      {"   UPLOADED X", true, true},
      {"   UPLOADED X", false, false},
      {"------", true, false},
      {"ab?", true, false},
      {"12", true, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << (c.marksWanted ? " marks wanted" : ""));
    EXPECT_EQ(ClassifyingNeedsScan(c.line, c.marksWanted), c.expected);
  }
}

// A default LineScan looked for no group, so its activity phrases count as absent and the marks
// are 0. A separator's kind comes from its third character alone.
TEST(ClassifyScannedLine, WithoutAScanAnActivityLineHasNoMarks) {
  ClassifiedLine line;
  ClassifyScannedLine("   UPLOADED X", LineScan(), &line);
  EXPECT_EQ(Render(line), "Activity 0");
  ClassifyScannedLine("   UPLOADED X", LineScan("   UPLOADED X"), &line);
  EXPECT_EQ(Render(line), "Activity 2");
  ClassifyScannedLine("------", LineScan(), &line);
  EXPECT_EQ(Render(line), "Separator");
}

// The rules as plainly as they read, one search per phrase, as the judge of the scan on lines
// made of the phrases, their fragments and the bytes around them.
ClassifiedLine ClassifyOneSearchAPhrase(std::string_view line) {
  // Mirrors PositionOf: the position is 1-based, and 0 means absent.
  const auto position = [line](std::string_view phrase) -> std::int64_t {
    const std::size_t at = line.find(phrase);
    return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
  };
  // Gives an empty piece for a start below 1, a count below 1 or a start past the end. substr cuts
  // an overlong count at the end. In "10:00 BOB [1] - X at 24", " at " is at 18, so piece(22, 4)
  // gives "24".
  const auto piece = [line](std::int64_t start, std::int64_t count) -> std::string_view {
    if (start < 1 || count < 1 || start > static_cast<std::int64_t>(line.size())) return {};
    return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  };
  ClassifiedLine result;
  // Lines of fewer than 3 characters are Other, with no marks.
  if (line.size() < 3) return result;
  if (line[2] == '-') result.kind = LineKind::Separator;
  // Each mark phrase sets its bit in the order of ActivityMark, and a repeated phrase sets it only
  // once.
  if (line[2] == ' ') {
    result.isActivityLine = true;
    const char* marks[] = {"message left", "UPLOADED", "downloaded", "Bulletin", "New user added"};
    for (unsigned bit = 0; bit < 5; ++bit)
      result.activity |= position(marks[bit]) > 0 ? 1u << bit : 0;
  }
  // Separators and activity lines stop here; only time-stamped lines go on.
  if (line[2] != ':') return result;
  // "Off by" makes the line a dropped logoff even when another logoff phrase is present.
  const bool dropped = position("Off by") > 0;
  if (dropped || position("Signed") || position("EXCEEDED") || position("FORCED OFF") ||
      position("NO ACTIVITY")) {
    result.kind = dropped ? LineKind::DroppedLogoff : LineKind::Logoff;
    result.logoff.time = piece(1, 5);
    const std::int64_t logged = position("Logged: "), with = position(" with ");
    // The minutes start 8 past "Logged: ", which is that phrase's length, and end before " with ".
    // When " with " comes first the count is negative, so the piece is empty, as in "Signed off
    // with Logged: 5".
    if (logged > 0 && with > 0) result.logoff.minutesText = piece(logged + 8, with - logged - 8);
    return result;
  }
  result.kind = LineKind::Logon;
  LogonPieces& logon = result.logon;
  logon.time = piece(1, 5);
  // The name starts after "HH:MM ". Its length is the "[" position minus 8, which allows for those
  // 6 characters and the blank before "[", clamped to 0..21. In "14:05 JOHN SMITH [12]" the "[" is
  // at 18, giving 10 characters.
  logon.name = piece(7, std::clamp<std::int64_t>(position("[") - 8, 0, 21));
  // Without "] - " the position is 0, so the city starts at 4.
  const std::int64_t cityStart = position("] - ") + 4;
  std::int64_t cityLength = 0;
  // The first connection phrase in this order decides the call, so " at " wins over the TomCat
  // phrase.
  if (position(" on locally") > 0) {
    // The length goes negative when the phrase comes before the city start, and piece then gives
    // an empty city.
    cityLength = std::min<std::int64_t>(position(" on locally") - cityStart, 21);
    logon.isLocal = true;
  } else if (position(" at ") > 0) {
    cityLength = std::min<std::int64_t>(position(" at ") - cityStart, 21);
    logon.speed = piece(position(" at ") + 4, 4);
  } else if (position(" Local TomCat! logon") > 0) {
    // The TomCat form has no end marker, so the city is a fixed 5 characters.
    cityLength = 5;
    logon.isLocal = true;
  }
  logon.city = piece(cityStart, cityLength);
  // Every logon gets a date piece, whatever else it holds.
  logon.date = line.size() > 8 ? line.substr(line.size() - 8) : line;
  return result;
}

// The reference for IsHostEventLine: any one of the six phrases, anywhere in the line.
bool IsHostEventOneSearchAPhrase(std::string_view line) {
  for (const char* phrase :
       {"ILLEGAL", "DENIED ACCESS", "EVENT", "POSTCALL", "READY FOR CALLS", "BBS ERROR"}) {
    if (line.find(phrase) != std::string_view::npos) return true;
  }
  return false;
}

TEST(LineScan, AgreesWithOneSearchAPhraseOnMadeUpLines) {
  const std::vector<std::string> parts = {"Off by",
                                          "Signed",
                                          "EXCEEDED",
                                          "FORCED OFF",
                                          "NO ACTIVITY",
                                          "ILLEGAL",
                                          "DENIED ACCESS",
                                          "EVENT",
                                          "POSTCALL",
                                          "READY FOR CALLS",
                                          "BBS ERROR",
                                          "message left",
                                          "UPLOADED",
                                          "downloaded",
                                          "Bulletin",
                                          "New user added",
                                          "[",
                                          "] - ",
                                          " on locally",
                                          " at ",
                                          " Local TomCat! logon",
                                          "Logged: ",
                                          " with ",
                                          "Off b",
                                          "EVEN",
                                          "EVENEVENT",
                                          "Logged:",
                                          " wit",
                                          "Local TomCat!",
                                          "ff by",
                                          "] -",
                                          " ",
                                          "x",
                                          "12",
                                          "\xff",
                                          "\n",
                                          "12-31-91"};
  // The starts cover every third-character rule, along with lines too short for one.
  const std::vector<std::string> starts = {"14:", "  :", "   ", "---", "ab", "abc", ""};
  // A fixed seed makes every run test the same lines.
  std::mt19937 random(1991);
  for (int i = 0; i < 20000; ++i) {
    std::string line = starts[random() % starts.size()];
    // Each line gets 0 to 7 parts, so an empty part list leaves just the start.
    for (int count = static_cast<int>(random() % 8); count > 0; --count) {
      line += parts[random() % parts.size()];
    }
    SCOPED_TRACE(testing::PrintToString(line));
    const ClassifiedLine expected = ClassifyOneSearchAPhrase(line);
    // ASSERT stops at the first differing line instead of repeating the failure for every line
    // after it.
    ASSERT_EQ(Render(ClassifyLine(line)), Render(expected));
    ASSERT_EQ(IsHostEventLine(line), IsHostEventOneSearchAPhrase(line));
    // A scan of some groups finds their phrases as the search does, and nothing of the others.
    const bool activityLine = line.size() >= 3 && line[2] == ' ';
    // Every subset of the five groups, from none up to kAllPhrases.
    for (unsigned groups = 0; groups <= PhraseGroup::kAllPhrases; ++groups) {
      SCOPED_TRACE(testing::Message() << "groups " << groups);
      const LineScan scan(line, groups);
      // A phrase of a group that was not looked for must count as absent.
      ASSERT_EQ(scan.IsHostEvent(), (groups & PhraseGroup::kHostEventPhrases) != 0 &&
                                        IsHostEventOneSearchAPhrase(line));
      const bool dropped = line.find("Off by") != std::string::npos;
      ASSERT_EQ(scan.IsDroppedLogoff(), (groups & PhraseGroup::kLogoffPhrases) != 0 && dropped);
      // Marks are compared on activity lines only, the only lines whose marks the classifier sets.
      if (activityLine) {
        ASSERT_EQ(scan.ActivityMarks(),
                  (groups & PhraseGroup::kActivityPhrases) != 0 ? expected.activity : 0);
      }
      // The kind and pieces can match the reference only when the logoff phrases and both piece
      // groups were looked for.
      if ((groups & (PhraseGroup::kLogoffPhrases | PhraseGroup::kLogonPiecePhrases |
                     PhraseGroup::kLogoffPiecePhrases)) ==
          (PhraseGroup::kLogoffPhrases | PhraseGroup::kLogonPiecePhrases |
           PhraseGroup::kLogoffPiecePhrases)) {
        ClassifiedLine classified;
        ClassifyScannedLine(line, scan, &classified);
        // An activity line also needs the activity group; without it the marks stay 0 and differ
        // from the reference.
        if (!activityLine || (groups & PhraseGroup::kActivityPhrases) != 0) {
          ASSERT_EQ(Render(classified), Render(expected));
        }
      }
    }
  }
}

}  // namespace
}  // namespace vesperton
