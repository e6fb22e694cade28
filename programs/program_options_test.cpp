/*
 * Checks ReadProgramOptions with two tables of argument lists, one of lines that read cleanly and
 * one of lines that must be usage errors. It also checks that DescribeProgramOptions starts each
 * option's description at the same column. Each case builds a real argv through Read and labels
 * its failures with the joined words.
 */
#include "programs/program_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesperton {
namespace {

// Joins the words with single blanks for SCOPED_TRACE, so a failure names the case it came from;
// an empty list gives an empty label.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Puts a program name in front, since argv[0] is never read as an option; the pointers come from
// words, which outlives the call, so they stay valid while ReadProgramOptions reads them.
ProgramOptions Read(const std::vector<std::string>& words) {
  std::vector<const char*> argv = {"vsprtnsm"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return ReadProgramOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(ReadProgramOptions, LeadingOptionsThenTheCommandTail) {
  constexpr std::optional<CalendarDate> kNoDate;
  const struct {
    std::vector<std::string> words;
    CommandLineAction action;
    std::optional<CalendarDate> date;
    bool quiet;
    std::string tail;
  } cases[] = {
      {{}, CommandLineAction::Run, kNoDate, false, ""},
      {{"BULL5/960"}, CommandLineAction::Run, kNoDate, false, "BULL5/960"},
      {{"bull5", "/", "960"}, CommandLineAction::Run, kNoDate, false, "bull5 / 960"},
      {{"--date=1991-12-31", "BULL5"},
       CommandLineAction::Run,
       CalendarDate{1991, 12, 31},
       false,
       "BULL5"},
      {{"--date", "2024-02-29", "DAILY/600"},
       CommandLineAction::Run,
       CalendarDate{2024, 2, 29},
       false,
       "DAILY/600"},
      {{"--date=1991-12-30", "--date=1991-12-31"},
       CommandLineAction::Run,
       CalendarDate{1991, 12, 31},
       false,
       ""},
      {{"--quiet", "--date=1991-12-31", "TODAY"},
       CommandLineAction::Run,
       CalendarDate{1991, 12, 31},
       true,
       "TODAY"},
      // Only leading words are options; later ones belong to the tail as they always did.
      {{"BULL5", "--quiet"}, CommandLineAction::Run, kNoDate, false, "BULL5 --quiet"},
      {{"-q", "BULL5"}, CommandLineAction::Run, kNoDate, false, "-q BULL5"},
      {{"-", "BULL5"}, CommandLineAction::Run, kNoDate, false, "- BULL5"},
      // "--" ends the options, once: a second one is part of the tail.
      {{"--", "--BULL5"}, CommandLineAction::Run, kNoDate, false, "--BULL5"},
      {{"--quiet", "--", "--", "x"}, CommandLineAction::Run, kNoDate, true, "-- x"},
      {{"--"}, CommandLineAction::Run, kNoDate, false, ""},
      // --help and --version end the reading, whatever follows.
      {{"--help"}, CommandLineAction::ShowHelp, kNoDate, false, ""},
      {{"--quiet", "--help", "--nonsense"}, CommandLineAction::ShowHelp, kNoDate, true, ""},
      {{"--version", "BULL5"}, CommandLineAction::ShowVersion, kNoDate, false, ""},
      {{"--", "--help"}, CommandLineAction::Run, kNoDate, false, "--help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.words));
    const ProgramOptions options = Read(c.words);
    EXPECT_EQ(options.action, c.action);
    // ASSERT rather than EXPECT: with one side empty, the field checks below would dereference an
    // empty optional. A fatal failure returns from the test, so later cases go unchecked.
    ASSERT_EQ(options.reportDate.has_value(), c.date.has_value());
    if (c.date) {
      EXPECT_EQ(options.reportDate->year, c.date->year);
      EXPECT_EQ(options.reportDate->month, c.date->month);
      EXPECT_EQ(options.reportDate->day, c.date->day);
    }
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.commandTail, c.tail);
    // Every case in this table is well formed, so none may leave a usage error.
    EXPECT_EQ(options.usageError, "");
  }
}

// Each malformed line must end as UsageError, with a message that quotes the offending word, and
// must leave the command tail empty. The case --bogus --help shows that the unknown option is
// caught before --help can end the reading.
TEST(ReadProgramOptions, UsageErrorsNameTheWord) {
  const struct {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"--hel"}, "unknown option '--hel'"},
      {{"--colour=red", "BULL5"}, "unknown option '--colour=red'"},
      {{"--quiet", "--verbose", "BULL5"}, "unknown option '--verbose'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"---date=1991-12-31"}, "unknown option '---date=1991-12-31'"},
      {{"--quiet=yes"}, "option '--quiet' takes no value"},
      {{"--help="}, "option '--help' takes no value"},
      {{"--date"}, "option '--date' needs a value: --date=YYYY-MM-DD"},
      {{"--date=2026-02-30"}, "--date wants a day written YYYY-MM-DD, not '2026-02-30'"},
      {{"--date=yesterday"}, "--date wants a day written YYYY-MM-DD, not 'yesterday'"},
      {{"--date="}, "--date wants a day written YYYY-MM-DD, not ''"},
      {{"--date", "BULL5"}, "--date wants a day written YYYY-MM-DD, not 'BULL5'"},
      {{"--date=12-31-91", "BULL5"}, "--date wants a day written YYYY-MM-DD, not '12-31-91'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.words));
    const ProgramOptions options = Read(c.words);
    EXPECT_EQ(options.action, CommandLineAction::UsageError);
    EXPECT_EQ(options.usageError, c.error);
    EXPECT_EQ(options.commandTail, "");
  }
}

// Each spelling starts a line with two blanks and pads the option with blanks to 19 characters, so
// every description starts at the same column. --help, --version and -- must be listed although
// kOptionSpecs does not hold them.
TEST(DescribeProgramOptions, ListsEveryOptionItReads) {
  const std::string help = DescribeProgramOptions();
  for (const char* spelling :
       {"\n  --date=YYYY-MM-DD  ", "\n  --quiet            ", "\n  --help             ",
        "\n  --version          ", "\n  --                 "}) {
    // The help is prefixed with a line end so that its first line can match a spelling that begins
    // with one.
    EXPECT_NE(("\n" + help).find(spelling), std::string::npos) << spelling << " in\n" << help;
  }
}

}  // namespace
}  // namespace vesperton
