// The one command-line convention, tried on the five built programs as a user would: --help and
// --version on standard output with exit status 0, "--opt=V" and "--opt V" alike, and a usage
// error as one line naming the option, a pointer to --help and exit status 2.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// The outcome of one program run: exit status, both output streams, and the directory it left
// behind.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> files;  // name and bytes of every file the run left, sorted
};

// The board holds a log with one 30-minute call on 12-31-91 that includes an upload, plus a
// one-line bulletin. Every Run works in a fresh copy, so no run sees the files another run wrote.
class CommandLineConventionTest : public testing::Test {
 protected:
  void SetUp() override {
    board_.WriteFile("ACTIVITY.LOG", LogOf({
                                         "10:00 ANN [1] - TOWN at 2400 12-31-91",
                                         "      UPLOADED A.ZIP",
                                         "10:30 Signed off. Logged: 30 with 1 call",
                                         "------",
                                     }));
    board_.WriteFile("BULL5.BBS", "@0A@Hi\r\n");
  }

  // Runs program with arguments (each quoted) in a copy of the board, without a terminal.
  ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) {
    // runs_ numbers the copies so that each run gets a directory of its own.
    const std::filesystem::path copy = board_.path() / ("run" + std::to_string(runs_++));
    std::filesystem::create_directory(copy);
    for (const char* name : {"ACTIVITY.LOG", "BULL5.BBS"}) {
      std::filesystem::copy_file(board_.path() / name, copy / name);
    }
    // VESPERTON_BIN names the directory of built programs. Without it, "bin" is taken relative to
    // the copy, since the command changes into the copy first.
    const char* bin = std::getenv("VESPERTON_BIN");
    std::string command =
        "cd '" + copy.string() + "' && '" + (bin != nullptr ? bin : "bin") + "/" + program + "'";
    // Each argument is single-quoted so that values with blanks, like "Sysop Sam", arrive as one
    // argument.
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    // The streams go to files one level up so they never appear among the copy's files. Standard
    // input from /dev/null means no program finds a terminal.
    command += " > ../.out 2> ../.err < /dev/null";
    const int status = std::system(command.c_str());
    // A run ended by a signal gets status -1, which fails every status check.
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                   board_.ReadFile(".out"),
                   board_.ReadFile(".err"),
                   {}};
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(copy))
      names.push_back(entry.path());
    // Sorting makes two runs that left the same files compare equal whatever order the directory
    // lists them in.
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
      // Paths are made relative to the board because ReadFile takes names under it.
      run.files.push_back(name.filename().string() + ": " +
                          board_.ReadFile(std::filesystem::relative(name, board_.path()).string()));
    }
    return run;
  }

  BoardDirectory board_;
  int runs_ = 0;
};

const char* const kAllFive[] = {"vsprtnsm", "vesprton", "suncours", "bbsview", "bbsreport"};

TEST_F(CommandLineConventionTest, HelpAndVersionOnStandardOutput) {
  for (const std::string program : kAllFive) {
    SCOPED_TRACE(program);
    const ProgramRun help = Run(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: " + program + " [OPTION]...")) << help.out;
    EXPECT_NE(help.out.find("\n  --help "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\n  --version "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramRun version = Run(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with(program + " (Vesperton) 4.0\nCopyright (C) 2026, The "))
        << version.out;
    EXPECT_EQ(version.err, "");
  }
}

// Every case expects exit status 2, nothing on standard output, and on standard error the
// program-prefixed message followed by the line pointing to --help.
TEST_F(CommandLineConventionTest, UsageErrorsNameTheOptionAndTouchNoFile) {
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {"vsprtnsm", {"--bogus", "BULL5"}, "unknown option '--bogus'"},
      {"vesprton", {"--bogus"}, "unknown option '--bogus'"},
      {"suncours", {"--bogus", "TODAY"}, "unknown option '--bogus'"},
      {"bbsview", {"--bogus", "BULL5.BBS"}, "unknown option '--bogus'"},
      {"bbsreport", {"--bogus"}, "unknown option '--bogus'"},
      {"vsprtnsm",
       {"--date=1991-02-29", "BULL5"},
       "--date wants a day written YYYY-MM-DD, not '1991-02-29'"},
      {"vesprton",
       {"--date", "yesterday", "BULL5"},
       "--date wants a day written YYYY-MM-DD, not 'yesterday'"},
      {"suncours", {"--date"}, "option '--date' needs a value: --date=YYYY-MM-DD"},
      {"suncours", {"--quiet=1", "TODAY"}, "option '--quiet' takes no value"},
      {"bbsview",
       {"BULL5.BBS", "--ansi", "--author"},
       "option '--author' needs a value: --author=NAME"},
      {"bbsreport",
       {"--from=1991-13-01"},
       "--from wants a day written YYYY-MM-DD, not '1991-13-01'"},
      {"bbsreport", {"--to", "12-31-91"}, "--to wants a day written YYYY-MM-DD, not '12-31-91'"},
      {"bbsreport",
       {"--minutes-available=0"},
       "--minutes-available wants a whole number from 1 to 32767, not '0'"},
      {"bbsreport",
       {"--minutes-available", "60x"},
       "--minutes-available wants a whole number from 1 to 32767, not '60x'"},
      {"bbsreport", {"--csv", "--html"}, "options '--html' and '--csv' exclude each other"},
  };
  // This refused run is the reference for what a usage error leaves: each case below must leave
  // exactly the same files.
  const ProgramRun untouched = Run("bbsreport", {"--bogus"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + c.arguments.front());
    const ProgramRun run = Run(c.program, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.program + ": " + c.error + "\nTry '" + c.program +
                           " --help' for more information.\n");
    EXPECT_EQ(run.files, untouched.files);
  }
}

TEST_F(CommandLineConventionTest, ValueJoinedOrSeparateGivesTheSameRun) {
  const struct {
    std::string program;
    std::vector<std::string> joined;
    std::vector<std::string> separate;
  } cases[] = {
      // The day the log holds: a day it does not cover would earn a warning.
      {"vsprtnsm", {"--date=1991-12-31", "BULL5"}, {"--date", "1991-12-31", "BULL5"}},
      {"vesprton", {"--date=1991-12-31", "BULL5"}, {"--date", "1991-12-31", "BULL5"}},
      {"suncours", {"--date=1991-12-31", "BULL5"}, {"--date", "1991-12-31", "BULL5"}},
      {"bbsview",
       {"--ansi", "--author=Sysop Sam", "--group=My BBS", "BULL5.BBS"},
       {"--ansi", "--author", "Sysop Sam", "--group", "My BBS", "BULL5.BBS"}},
      {"bbsreport",
       {"--csv", "--from=1991-12-30", "--to=1992-01-01", "--minutes-available=600"},
       {"--csv", "--from", "1991-12-30", "--to", "1992-01-01", "--minutes-available", "600"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramRun joined = Run(c.program, c.joined);
    const ProgramRun separate = Run(c.program, c.separate);
    // Only the joined form is required to succeed. The separate form must then match it in status,
    // streams and files.
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.err, "");
    EXPECT_EQ(joined.status, separate.status);
    EXPECT_EQ(joined.out, separate.out);
    EXPECT_EQ(joined.err, separate.err);
    EXPECT_EQ(joined.files, separate.files);
  }
  // The value took effect: the report covers the day with its 30 of 600 minutes.
  const ProgramRun report = Run("bbsreport", {"--csv", "--from", "1991-12-31", "--to=1991-12-31",
                                              "--minutes-available", "600"});
  // The expected row follows from the log: 30 minutes used of 600 available gives utilization 30 /
  // 600 = 5.0 percent, with one call and one upload.
  EXPECT_EQ(
      report.out,
      "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n"
      "1991-12-31,1,0,30,5.0,0,0,1,0\n");
}

}  // namespace
}  // namespace vesperton
