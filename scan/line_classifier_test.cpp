#include "scan/line_classifier.h"

#include <gtest/gtest.h>

namespace vesperton {
namespace {

// One line of text per classified line, so that a failing case shows every piece at once.
std::string Render(const ClassifiedLine& line) {
  switch (line.kind) {
    case LineKind::Other:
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
  return "?";
}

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
      {"09:12 SYSOP [1] - HOME on locally 12-31-91", "Logon [09:12][SYSOP][HOME][][12-31-91] local"},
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

TEST(IsHostEventLine, AnyOfTheSixPhrases) {
  struct Case {
    std::string line;
    bool expected;
  } cases[] = {
      {"03:00 EVENT 1 started", true},   {"03:05 POSTCALL done", true},
      {"08:00 READY FOR CALLS", true},   {"12:00 ILLEGAL password", true},
      {"12:01 DENIED ACCESS to JOE", true}, {"15:00 BBS ERROR 4", true},
      {"03:00 event 1", false},          {"14:05 JOHN [1] - X at 2400 12-31-91", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsHostEventLine(c.line), c.expected);
  }
}

}  // namespace
}  // namespace vesperton
