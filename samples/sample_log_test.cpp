/*
 * Tests the sample activity-log generator from its line builders to the make_sample_log program.
 * Line builders are compared with literal text; whole generated logs, collected in order by Lines
 * through the generator's callback, are read back by Read, which sorts a line only by its third
 * character and a few words, and each line must read as the kind the generator gave it. Other
 * tests check timing on one node, cutting the last day at a time of day, which kinds of call
 * appear, repeatability by seed, streamed output, a full disk, date lists and the program's exit
 * codes.
 */
#include "samples/sample_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "base/stop_error.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

// The cases pin down the optional pieces: zedFast, whose flag is false, has no " baud" word,
// zedPlain's empty speed drops the whole " at ..." piece, the date is printed as given (dashes or
// slashes), and the call count is singular only for 1 ("1 call", "0 calls", "2 calls").
TEST(SampleLogLineTest, LinesHaveTheHostLayout) {
  const LogonFields smith{"14:05", "JOHN SMITH", 12, "SPRINGFIELD, IL", "2400", true, "12-31-91"};
  const LogonFields mate{"03:07", "1ST MATE", 2, "BANGOR, ME", "300", true, "01/02/92"};
  const LogonFields zedFast{"23:59", "ZED", 1, "TUPELO, MS", "14.4", false, "12-31-91"};
  const LogonFields zedPlain{"23:59", "ZED", 1, "TUPELO, MS", "", true, "12-31-91"};
  const LogonFields sysop{"09:12", "SYSOP", 1, "HOME", "9600", true, "12-31-91"};
  const struct {
    std::string made;
    std::string expected;
  } cases[] = {
      {LogonLine(smith), "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91"},
      {LogonLine(mate), "03:07 1ST MATE [2] - BANGOR, ME at 300 baud 01/02/92"},
      {LogonLine(zedFast), "23:59 ZED [1] - TUPELO, MS at 14.4 12-31-91"},
      {LogonLine(zedPlain), "23:59 ZED [1] - TUPELO, MS 12-31-91"},
      {LocalLogonLine(sysop, LocalKind::OnLocally), "09:12 SYSOP [1] - HOME on locally 12-31-91"},
      {LocalLogonLine(sysop, LocalKind::TomCat),
       "09:12 SYSOP [1] - HOME Local TomCat! logon 12-31-91"},
      {ActivityLine("UPLOADED QWKPACK.ZIP"), "      UPLOADED QWKPACK.ZIP"},
      {LogoffLine("14:37", LogoffKind::SignedOff, 32, 1),
       "14:37 Signed off. Logged: 32 with 1 call"},
      {LogoffLine("23:01", LogoffKind::TimeExceeded, 60, 1),
       "23:01 Time EXCEEDED. Logged: 60 with 1 call"},
      {LogoffLine("18:20", LogoffKind::ForcedOff, 3, 2),
       "18:20 FORCED OFF by sysop. Logged: 3 with 2 calls"},
      {LogoffLine("02:13", LogoffKind::NoActivity, 0, 1),
       "02:13 NO ACTIVITY timeout. Logged: 0 with 1 call"},
      {DroppedLine("22:10", 7, 0), "22:10 Off by carrier loss. Logged: 7 with 0 calls"},
      {HostEventLine("03:00", "EVENT 1 started"), "03:00 EVENT 1 started"},
  };
  for (const auto& c : cases) {
    // Naming the expected text makes a failure show which case broke.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.made, c.expected);
  }
}

// What the host's readers make of a line, by its third character and its words alone.
enum class Reading { Separator, Activity, Logon, Logoff, Dropped, HostEvent, Unknown };

// True at the first word found anywhere in the line; an empty list gives false.
bool HoldsAny(const std::string& line, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (line.find(word) != std::string::npos) return true;
  }
  return false;
}

// The tests run in order, so a line with words of two groups takes the first: "Off by" wins over
// the logoff words, and both win over the host event words. Examples: "      UPLOADED F.ZIP" has '
// ' third and is Activity; "12-31-91 *** ..." has '-' and is a Separator; a time-stamped line with
// none of the words is a Logon.
Reading Read(const std::string& line) {
  if (line.size() < 3) return Reading::Unknown;
  if (line[2] == '-') return Reading::Separator;
  if (line[2] == ' ') return Reading::Activity;
  if (line[2] != ':') return Reading::Unknown;
  if (HoldsAny(line, {"Off by"})) return Reading::Dropped;
  if (HoldsAny(line, {"Signed", "EXCEEDED", "FORCED OFF", "NO ACTIVITY"})) {
    return Reading::Logoff;
  }
  if (HoldsAny(line,
               {"ILLEGAL", "DENIED ACCESS", "EVENT", "POSTCALL", "READY FOR CALLS", "BBS ERROR"})) {
    return Reading::HostEvent;
  }
  return Reading::Logon;
}

// A Date line reads as a Separator because its third character is the date's '-'; local and remote
// logons read alike. The return after the switch covers a value outside the listed ones, and is
// the only way to get Unknown, so a line reading as Unknown never matches.
Reading Claimed(SampleLineKind kind) {
  switch (kind) {
    case SampleLineKind::Date:
    case SampleLineKind::Separator:
      return Reading::Separator;
    case SampleLineKind::Activity:
      return Reading::Activity;
    case SampleLineKind::Logon:
    case SampleLineKind::LocalLogon:
      return Reading::Logon;
    case SampleLineKind::Logoff:
      return Reading::Logoff;
    case SampleLineKind::Dropped:
      return Reading::Dropped;
    case SampleLineKind::HostEvent:
      return Reading::HostEvent;
  }
  return Reading::Unknown;
}

// Needs "HH:MM" at the start: "14:37 ..." gives 14 * 60 + 37 = 877; std::stoi throws if either
// piece is not a number.
int MinuteOfDay(const std::string& line) {
  return std::stoi(line.substr(0, 2)) * 60 + std::stoi(line.substr(3, 2));
}

struct Line {
  SampleLineKind kind;
  std::string text;
};

// The callback runs once per line in log order, so the vector is the log line by line with its
// kinds.
std::vector<Line> Lines(const SampleLogOptions& options) {
  std::vector<Line> lines;
  GenerateSampleLog(options, [&lines](SampleLineKind kind, const std::string& text) {
    lines.push_back({kind, text});
  });
  return lines;
}

// Three dates across a year end, 60 calls each; only the seed and node count vary between tests.
SampleLogOptions ThreeDays(std::uint32_t seed, int nodeCount) {
  SampleLogOptions options;
  options.dates = {"12-30-91", "12-31-91", "01-01-92"};
  options.callsPerDay = 60;
  options.seed = seed;
  options.nodeCount = nodeCount;
  return options;
}

// The checks on one line that do not depend on its neighbours.
void ExpectLineShape(const Line& line, const std::string& date) {
  // Hours 00-19 or 20-23, minutes 00-59.
  static const std::regex kTime("[01][0-9]:[0-5][0-9]|2[0-3]:[0-5][0-9]");
  static const std::regex kLogged(".* Logged: [0-9]+ with [0-9]+ calls?");
  // A speed from the fixed set, an optional " baud", then a space and an eight-character date at
  // the end.
  static const std::regex kRemote(".* at (300|1200|2400|9600|14\\.4)( baud)? .{8}");
  static const std::regex kLocal(".*( on locally | Local TomCat! logon ).{8}");
  SCOPED_TRACE(line.text);
  // Claimed never gives Unknown, so passing here means Read saw at least three characters, which
  // the indexing below relies on; a failure returns from this helper and skips the remaining
  // checks for the line.
  ASSERT_EQ(Read(line.text), Claimed(line.kind));
  EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos);
  if (line.text[2] == ':') {
    EXPECT_TRUE(std::regex_match(line.text.substr(0, 5), kTime));
  }
  switch (line.kind) {
    case SampleLineKind::Date:
      EXPECT_EQ(line.text.substr(0, 8), date);
      break;
    case SampleLineKind::Logoff:
    case SampleLineKind::Dropped:
      EXPECT_TRUE(std::regex_match(line.text, kLogged));
      break;
    case SampleLineKind::Logon:
    case SampleLineKind::LocalLogon: {
      std::string slashDate = date;
      // "12-31-91" becomes "12/31/91": logon lines may carry either form.
      slashDate[2] = slashDate[5] = '/';
      const std::string last8 = line.text.substr(line.text.size() - 8);
      EXPECT_TRUE(last8 == date || last8 == slashDate);
      EXPECT_NE(line.text.find("] - "), std::string::npos);
      if (line.kind == SampleLineKind::LocalLogon) {
        EXPECT_TRUE(std::regex_match(line.text, kLocal));
      } else if (line.text.find(" at ") != std::string::npos) {
        EXPECT_TRUE(std::regex_match(line.text, kRemote));
      }
      break;
    }
    default:
      break;
  }
}

TEST(SampleLogTest, EveryLineReadsAsWhatItClaims) {
  for (int nodeCount : {1, 4}) {
    // 4000000000 is above the largest 32-bit signed value, so seeds are taken as unsigned.
    for (std::uint32_t seed : {1u, 77u, 4000000000u}) {
      SCOPED_TRACE("nodes " + std::to_string(nodeCount) + " seed " + std::to_string(seed));
      const SampleLogOptions options = ThreeDays(seed, nodeCount);
      std::size_t days = 0;
      for (const Line& line : Lines(options)) {
        // Each Date line opens the next day, and every later line is checked against that day's
        // date.
        if (line.kind == SampleLineKind::Date) ++days;
        ASSERT_GT(days, 0u) << "a line before the first day: " << line.text;
        ASSERT_LE(days, options.dates.size());
        ExpectLineShape(line, options.dates[days - 1]);
      }
    }
  }
}

// On a one-node board a caller can only get on after the one before has left.
TEST(SampleLogTest, OneNodeCallsFollowEachOther) {
  // freeFrom is the minute the node was last seen in use; it drops back to 0 at each Date line
  // because minutes restart each day, and every logon and logoff time must be at or after it.
  const std::vector<Line> lines = Lines(ThreeDays(5, 1));
  int freeFrom = 0;
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    switch (line.kind) {
      case SampleLineKind::Date:
        freeFrom = 0;
        break;
      case SampleLineKind::Logon:
      case SampleLineKind::LocalLogon:
      case SampleLineKind::Logoff:
      case SampleLineKind::Dropped:
        EXPECT_GE(MinuteOfDay(line.text), freeFrom);
        freeFrom = MinuteOfDay(line.text);
        break;
      default:
        break;
    }
  }
}

TEST(SampleLogTest, CoversEveryAskedDateWithItsCalls) {
  const SampleLogOptions options = ThreeDays(9, 2);
  std::vector<std::string> dayLines;
  std::map<std::string, int> logonsPerDate;
  for (const Line& line : Lines(options)) {
    if (line.kind == SampleLineKind::Date) dayLines.push_back(line.text.substr(0, 8));
    if (line.kind == SampleLineKind::Logon || line.kind == SampleLineKind::LocalLogon) {
      // The logon date is its last eight characters; turning slashes into dashes lets "01/02/92"
      // count under "01-02-92".
      std::string date = line.text.substr(line.text.size() - 8);
      date[2] = date[5] = '-';
      ++logonsPerDate[date];
    }
  }
  EXPECT_EQ(dayLines, options.dates);
  // Each date holds exactly callsPerDay logons, local ones included.
  const std::map<std::string, int> expected{{"12-30-91", 60}, {"12-31-91", 60}, {"01-01-92", 60}};
  EXPECT_EQ(logonsPerDate, expected);
}

// A log of today holds only the calls that are over by the time it is written: it is the log
// the whole day's would be, cut before the first call still going on then.
TEST(SampleLogTest, TodayEndsBeforeTheTimeItIsWritten) {
  for (int nodeCount : {1, 4}) {
    SCOPED_TRACE("nodes " + std::to_string(nodeCount));
    const SampleLogOptions wholeDay = ThreeDays(11, nodeCount);
    SampleLogOptions untilNoon = wholeDay;
    // Minutes after midnight: 720 is noon.
    untilNoon.lastDayUntil = 12 * 60;
    const std::vector<Line> whole = Lines(wholeDay);
    const std::vector<Line> cut = Lines(untilNoon);

    ASSERT_LT(cut.size(), whole.size());
    // The cut log must be a prefix of the whole day's log, line for line.
    for (std::size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i].text, whole[i].text);
    std::size_t days = 0, callsToday = 0;
    for (const Line& line : cut) {
      if (line.kind == SampleLineKind::Date) ++days;
      // Only day three's time-stamped lines are checked: activity lines start with a space, and
      // date and separator lines carry no time of day.
      if (days < 3 || line.kind == SampleLineKind::Date || line.text[0] == ' ' ||
          line.kind == SampleLineKind::Separator) {
        continue;
      }
      EXPECT_LT(MinuteOfDay(line.text), 12 * 60) << line.text;
      callsToday += line.kind == SampleLineKind::Logon || line.kind == SampleLineKind::LocalLogon;
    }
    EXPECT_EQ(days, 3u);
    // More than ten calls before noon shows the cut did not simply empty the day.
    EXPECT_GT(callsToday, 10u);
    // The first call left out had not ended before noon: its logoff line is later.
    auto next = whole.begin() + static_cast<std::ptrdiff_t>(cut.size());
    while (next != whole.end() && next->kind != SampleLineKind::Logoff &&
           next->kind != SampleLineKind::Dropped) {
      ++next;
    }
    ASSERT_NE(next, whole.end());
    EXPECT_GE(MinuteOfDay(next->text), 12 * 60) << next->text;
  }
}

// A log of a few days must hold every kind of call the programs have to cope with.
TEST(SampleLogTest, HoldsEveryKindOfCall) {
  // Each feature name is recorded when its marker text appears anywhere in a line.
  const std::pair<const char*, const char*> markers[] = {{"new user", "      New user added: "},
                                                         {"on locally", " on locally "},
                                                         {"TomCat", " Local TomCat! logon "},
                                                         {"300", " at 300 "},
                                                         {"14.4", " at 14.4"},
                                                         {"baud", " baud "}};
  std::set<SampleLineKind> kinds;
  std::set<std::string> features;
  // True from a logon until a logoff or dropped line; a logon while it is true is a call whose
  // logoff line never came.
  bool inCall = false;
  for (const Line& line : Lines(ThreeDays(3, 1))) {
    kinds.insert(line.kind);
    for (const auto& [feature, marker] : markers) {
      if (line.text.find(marker) != std::string::npos) features.insert(feature);
    }
    const bool logon =
        line.kind == SampleLineKind::Logon || line.kind == SampleLineKind::LocalLogon;
    if (logon && inCall) features.insert("no logoff line");
    // With a date such as "12/31/91" at the end, the character six from the end is its first
    // separator.
    if (logon && line.text[line.text.size() - 6] == '/') features.insert("slash date");
    if (line.kind == SampleLineKind::Logon && line.text.find(" at ") == std::string::npos) {
      features.insert("no speed");
    }
    if (logon) inCall = true;
    if (line.kind == SampleLineKind::Logoff || line.kind == SampleLineKind::Dropped) {
      inCall = false;
    }
  }
  // All eight SampleLineKind values that Claimed lists must occur.
  EXPECT_EQ(kinds.size(), 8u);
  const std::set<std::string> expected{"new user", "on locally", "TomCat",         "300",
                                       "14.4",     "baud",       "no logoff line", "slash date",
                                       "no speed"};
  EXPECT_EQ(features, expected);
}

// A new user is added once, in the call where that user first logs on.
TEST(SampleLogTest, NewUsersAreAddedOnceInTheirOwnCall) {
  const std::string kAdded = "      New user added: ";
  std::set<std::string> added;
  std::string callerLine;
  for (const Line& line : Lines(ThreeDays(8, 2))) {
    // Only remote logons set callerLine, so the new-user line is matched against the last remote
    // caller.
    if (line.kind == SampleLineKind::Logon) callerLine = line.text;
    // rfind at position 0 tests only whether the line starts with kAdded.
    if (line.text.rfind(kAdded, 0) != 0) continue;
    SCOPED_TRACE(line.text);
    const std::string name = line.text.substr(kAdded.size());
    // insert reports false for a name already added, which fails the once-only rule.
    EXPECT_TRUE(added.insert(name).second);
    // The name starts after "HH:MM " at index 6 and is followed by " [": "14:05 JOHN SMITH [12]"
    // gives "JOHN SMITH [".
    EXPECT_EQ(callerLine.substr(6, name.size() + 2), name + " [");
  }
  EXPECT_FALSE(added.empty());
}

TEST(SampleLogTest, SameSeedSameLogOtherSeedOtherLog) {
  const std::string first = MakeSampleLog(ThreeDays(42, 3));
  EXPECT_EQ(MakeSampleLog(ThreeDays(42, 3)), first);
  EXPECT_NE(MakeSampleLog(ThreeDays(43, 3)), first);
}

TEST(SampleLogTest, LinesEndInCrLf) {
  SampleLogOptions options;
  options.dates = {"07-04-93"};
  options.callsPerDay = 0;
  // With no calls only the date header is written, and it ends in "\r\n".
  EXPECT_EQ(MakeSampleLog(options), "07-04-93 *** Activity of the day ***\r\n");
}

TEST(SampleLogTest, StreamedLogEqualsTheLogInMemory) {
  SampleLogOptions options = ThreeDays(11, 8);
  options.callsPerDay = 600;  // several write blocks
  const std::string expected = MakeSampleLog(options);
  // 3 << 16 is 196608 bytes, so the write spans several blocks.
  ASSERT_GT(expected.size(), 3u << 16);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  WriteSampleLog(options, file);
  std::rewind(file);
  // One byte more than expected lets a longer file show as a mismatch instead of being cut to the
  // same size.
  std::string written(expected.size() + 1, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written, expected);
}

TEST(SampleLogTest, FullDiskStopsTheWrite) {
  // Every write to /dev/full fails, so the writer must stop with a StopError naming the message
  // and the file given.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  try {
    WriteSampleLog(ThreeDays(1, 1), full, "BIG.LOG");
    ADD_FAILURE() << "the write went through";
  } catch (const StopError& error) {
    EXPECT_EQ(error.message(), "Disk full");
    EXPECT_EQ(error.place(), "write BIG.LOG");
  }
  std::fclose(full);
}

TEST(SampleLogDatesTest, DatesEndOnTheLastDay) {
  const struct {
    CalendarDate last;
    int count;
    std::vector<std::string> expected;
  } cases[] = {
      {{1992, 1, 1}, 3, {"12-30-91", "12-31-91", "01-01-92"}},
      {{2024, 3, 1}, 2, {"02-29-24", "03-01-24"}},
      {{2023, 3, 1}, 2, {"02-28-23", "03-01-23"}},
      {{2000, 1, 1}, 1, {"01-01-00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.back());
    EXPECT_EQ(DatesEndingOn(c.last, c.count), c.expected);
  }
}

// The folder of the built programs: VESPERTON_BIN as ctest sets it, else this test's own.
std::string BinFolder() {
  if (const char* bin = std::getenv("VESPERTON_BIN")) return bin;
  char path[4096];
  // readlink writes no terminating null, so the string is built from the returned length; on
  // failure the current folder is used.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string self(path, static_cast<std::size_t>(length));
  return self.substr(0, self.rfind('/'));
}

class SampleLogProgramTest : public ::testing::Test {
 protected:
  // Runs make_sample_log with arguments; returns its exit code.
  int Run(const std::string& arguments) {
    const std::string command = BinFolder() + "/make_sample_log " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // -1 when the program did not exit normally, for example when it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() {
    // Read in binary to keep the "\r\n" ends; a missing file gives an empty string.
    std::ifstream in(folder_ + "/ACTIVITY.LOG", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // scratch_ is declared before folder_ and so is built first, which folder_'s initializer needs.
  const ScratchDirectory scratch_{"sample_log_test."};
  const std::string folder_ = scratch_.path().string();
};

TEST_F(SampleLogProgramTest, WritesTheDaysUpToToday) {
  // One day before 2024-03-01 is the leap day, so the log must match the in-memory log of
  // "02-29-24" and "03-01-24" with the same seed and call count.
  ASSERT_EQ(Run("--days-before-today 1 --calls-per-day 5 --seed 7 --date-of-today 2024-03-01 " +
                folder_ + "/ACTIVITY.LOG"),
            0);
  SampleLogOptions options;
  options.dates = {"02-29-24", "03-01-24"};
  options.callsPerDay = 5;
  options.seed = 7;
  EXPECT_EQ(Log(), MakeSampleLog(options));

  ASSERT_EQ(Run("--days-before-today 1 --calls-per-day 5 --seed 7 --date-of-today 2024-03-01 "
                "--time-of-day 13:30 " +
                folder_ + "/ACTIVITY.LOG"),
            0);
  // 13:30 is 13 * 60 + 30 = 810 minutes, and the second run's log must equal that cut log.
  options.lastDayUntil = 13 * 60 + 30;
  EXPECT_EQ(Log(), MakeSampleLog(options));
}

TEST_F(SampleLogProgramTest, RefusesWhatItCannotUse) {
  const std::string out = folder_ + "/ACTIVITY.LOG";
  const struct {
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"", 2},
      {"--seed 3", 2},
      {"--days-before-today 0 " + out, 2},
      {"--calls-per-day -4 " + out, 2},
      {"--date-of-today 2023-02-29 " + out, 2},
      {"--time-of-day 24:00 " + out, 2},
      {"--time-of-day 9:30 " + out, 2},
      {"--colour red " + out, 2},
      {out + " " + out, 2},
      {out + " --seed", 2},
      {folder_ + "/no/such/folder/ACTIVITY.LOG", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), c.exitCode);
  }
  // None of the refused runs may leave a log behind.
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace vesperton
