/*
 * Table tests for ReadCommandLine under both rules and for CommandLineWarnings. Each row is
 * wrapped in SCOPED_TRACE so a failure names its tail. The tables pin down how names are cut,
 * cased and trimmed, how minutes read, and the odd readings that the warnings quote back.
 */
#include "programs/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesperton {
namespace {

// The rows show how minutes read. An empty or non-numeric value gives 0. Blanks inside digits are
// skipped. Halves round to the even number (960.5 gives 960, 961.5 gives 962). "&H10" reads as hex
// 16. Exponents apply, and anything past 32 bits clamps to the int32 limits.
TEST(ReadCommandLine, NameAndMinutes) {
  struct Case {
    std::string tail;
    std::string name;
    std::int32_t minutes;
  } cases[] = {
      {"", "", 1440},
      {"bull5", "BULL5", 1440},
      {" bull5 / 960 ", "BULL5", 960},
      {"  bull5  ", "BULL5  ", 1440},  // without "/" trailing blanks stay
      {"BULL5/", "BULL5", 0},
      {"BULL5/abc", "BULL5", 0},
      {"BULL5/9 60", "BULL5", 960},
      {"BULL5/960.5", "BULL5", 960},
      {"BULL5/961.5", "BULL5", 962},
      {"BULL5/1E3", "BULL5", 1000},
      {"BULL5/10/20", "BULL5", 10},
      {"BULL5/-30", "BULL5", -30},
      {"BULL5/100000", "BULL5", 100000},    // not bound to 16 bits
      {"BULL5/1E30", "BULL5", 2147483647},  // clamped to 32 bits
      {"BULL5/-1E30", "BULL5", -2147483647 - 1},
      {"c:\\bbs\\bull5/&H10", "C:\\BBS\\BULL5", 16},
      {"bull\xe4x", "BULL\xe4X", 1440},               // only a-z change case
      {std::string("bull5\0/30", 9), "BULL5", 1440},  // the tail ends before a NUL
      {"bull5\r/30", "BULL5", 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // Everything after a CR or NUL is cut off before splitting, so a "/30" there never reaches the
    // minutes.
    ReportSettings settings = ReadCommandLine(c.tail, CommandLineRule::NameAndMinutes);
    EXPECT_EQ(settings.bulletinBaseName, c.name);
    EXPECT_EQ(settings.minutesAvailable, c.minutes);
  }
}

// Under WholeName the slash stays in the name and both ends are trimmed, unlike NameAndMinutes
// without a slash.
TEST(ReadCommandLine, WholeNameIsTheTrimmedLine) {
  struct Case {
    std::string tail;
    std::string name;
  } cases[] = {
      {"", ""},
      {"  daily  ", "DAILY"},
      {"DAILY/600", "DAILY/600"},
      {" today 2 ", "TODAY 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(ReadCommandLine(c.tail, CommandLineRule::WholeName).bulletinBaseName, c.name);
  }
}

TEST(CommandLineWarnings, SlipsTheCommandLineStillTakes) {
  // The expected texts are built from shared pieces so each row spells out only what differs.
  const std::string noName =
      "warning: the command line gives no bulletin name, so the bulletin is \".BBS\"";
  const std::string beforeSlash =
      " (the name goes before the \"/\"; directories are separated by \"\\\")";
  const std::string options =
      "\" starts with \"-\": options are --help, --quiet, --date=YYYY-MM-DD, --version and go "
      "before the name";
  // A minutes warning ends with the value ReadCommandLine produces, so "?" and a Unix path both
  // show 0 and "1440 --quiet" shows 1440.
  const std::string minutes = "warning: the minutes after \"/\" are \"";
  struct Case {
    std::string tail;
    CommandLineRule rule;
    std::vector<std::string> expected;
  } cases[] = {
      {"BULL5", CommandLineRule::NameAndMinutes, {}},
      {" bull5 / 960 ", CommandLineRule::NameAndMinutes, {}},
      {"BULL5/960.5", CommandLineRule::NameAndMinutes, {}},
      {"c:\\bbs\\bull5/1440", CommandLineRule::NameAndMinutes, {}},
      {"", CommandLineRule::NameAndMinutes, {noName}},
      {"   ", CommandLineRule::WholeName, {noName}},
      {"/?",
       CommandLineRule::NameAndMinutes,
       {noName + beforeSlash, minutes + "?\", not a plain number; they read as 0"}},
      {"/srv/bbs/BULL5/1440",
       CommandLineRule::NameAndMinutes,
       {noName + beforeSlash,
        minutes + "srv/bbs/BULL5/1440\", not a plain number; they read as 0"}},
      {"-h", CommandLineRule::NameAndMinutes, {"warning: the bulletin name \"-h" + options}},
      {"-q BULL5",
       CommandLineRule::NameAndMinutes,
       {"warning: the bulletin name \"-q BULL5" + options}},
      {"-q today", CommandLineRule::WholeName, {"warning: the bulletin name \"-q today" + options}},
      {"BULL5/1440 --quiet",
       CommandLineRule::NameAndMinutes,
       {minutes + "1440 --quiet\", not a plain number; they read as 1440"}},
      {"BULL5/",
       CommandLineRule::NameAndMinutes,
       {minutes + "\", not a plain number; they read as 0"}},
      {"BULL5/9 60",
       CommandLineRule::NameAndMinutes,
       {minutes + "9 60\", not a plain number; they read as 960"}},
      {"TODAY/600", CommandLineRule::WholeName, {}},  // "/" is part of the name there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // Warnings are compared as an ordered list: the name warning comes before the minutes warning.
    EXPECT_EQ(CommandLineWarnings(c.tail, c.rule), c.expected);
  }
}

}  // namespace
}  // namespace vesperton
