// Runs the built programs as a batch job would: in a board directory, output not a terminal, the
// system date set from outside with libfaketime, or named with --date on the real clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/readable_bytes.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

class EndToEnd : public BuiltProgramTest {
 protected:
  // With the arguments split at blanks as a shell splits them ('single quotes' keep a word
  // whole), the system date `today`. Started here, not by a shell, so that the preloading
  // happens in the program's own process.
  ProgramRun Run(const BuiltProgram& program, const std::string& arguments, CalendarDate today) {
    const std::string path = bin_ + "/" + program.binary;
    std::vector<std::string> words;
    bool quoted = false;
    bool inWord = false;
    for (const char c : arguments) {
      if (c == '\'') {
        quoted = !quoted;
        if (!inWord) words.emplace_back();
        inWord = true;
      } else if (c == ' ' && !quoted) {
        inWord = false;
      } else {
        if (!inWord) words.emplace_back();
        inWord = true;
        words.back() += c;
      }
    }
    std::vector<char*> argv = {const_cast<char*>(program.binary)};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(board_.path().c_str()) != 0) ::_exit(126);
      ::dup2(::open("/dev/null", O_RDONLY), 0);
      ::dup2(::open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::close_range(3, ~0U, 0);
      PreloadFakeTime(today);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Collect(status);
  }
  // On the real clock; arguments go through the shell as they stand.
  ProgramRun RunNow(const BuiltProgram& program, const std::string& arguments) {
    return RunCommand("'" + bin_ + "/" + program.binary + "' " + arguments);
  }

  ProgramRun RunCommand(const std::string& commandLine) {
    std::string command =
        "cd '" + board_.path().string() + "' && " + commandLine + " > .out 2> .err < /dev/null";
    return Collect(std::system(command.c_str()));
  }

  // The run that ended with `status` and left its output in .out and .err.
  ProgramRun Collect(int status) {
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, board_.ReadFile(".out"),
                   board_.ReadFile(".err")};
    std::filesystem::remove(board_.path() / ".out");
    std::filesystem::remove(board_.path() / ".err");
    return run;
  }

  BoardDirectory board_;
};

TEST_F(EndToEnd, BatchRunWritesTheBulletinAndATranscript) {
  board_.WriteFile("activity.log", LogOf(kDayLog));  // DOS names ignore letter case
  ProgramRun run = Run(kVsprtnsm, "bull5", {1992, 1, 1});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no escape codes in a transcript";
  for (const char* expected :
       {"Checking for ACTIVITY.LOG\n", "Parsing LOG for 12-31-91\n", "Sorting the output....   \n",
        "Creating the bulletin.\n", "JOHN SMITH", "Calls: 1\n", "Local Log-ins: 1\n",
        "Minutes Used: 60\n", "Minutes Available: 1440\n", "Utilization: 4.1%\n",
        "Th-th-that's all, folks! \n", "Thank you for using VESPERTON!"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
  }
  std::string bulletin = board_.ReadFile("BULL5.BBS");
  EXPECT_EQ(bulletin.size(), 623u + 117u + 634u);
  EXPECT_EQ(bulletin.substr(623, 117).substr(93, 5), "14:05");
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"BULL5.BBS", "activity.log"}));
}

TEST_F(EndToEnd, ExistingBulletinOfAnotherCaseIsReplacedInPlace) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board_.WriteFile("bull5.bbs", "old bulletin");
  ProgramRun run = Run(kVesprton, "BULL5", {1992, 1, 1});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "bull5.bbs"}));
  EXPECT_EQ(board_.ReadFile("bull5.bbs").size(), 623u + 117u + 634u);
}

TEST_F(EndToEnd, MissingLogTouchesNothingAndExitsZero) {
  const std::string warning = "warning: ACTIVITY.LOG not found! No bulletin was written.\n";
  ProgramRun run = Run(kSuncours, "today", {1992, 3, 1});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("ACTIVITY.LOG not found!\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, warning);
  EXPECT_TRUE(board_.Entries().empty());
  // Under --quiet too: cron mails what comes on standard error.
  ProgramRun quiet = Run(kVsprtnsm, "--quiet bull5", {1992, 3, 1});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, warning);
  EXPECT_TRUE(board_.Entries().empty());
}

// Slips that leave a bulletin nobody expects, each told in one line on standard error after the
// run; the bulletin, the transcript and the exit status are those of a run without the warning.
TEST_F(EndToEnd, WarningsAfterTheRunNameTheirCause) {
  const std::string options =
      "\" starts with \"-\": options are --help, --quiet, --date=YYYY-MM-DD, --version and go "
      "before the name\n";
  const std::string noName =
      "warning: the command line gives no bulletin name, so the bulletin is \".BBS\"";
  std::string unixLog = LogOf(kDayLog);
  std::erase(unixLog, '\r');
  const std::string rotatedLog =
      LogOf({"10:00 ANN LEE [2] - DOVER, DE at 9600 01-01-92", "10:09 Signed off. Logged: 9"});
  struct Case {
    const BuiltProgram& program;
    std::string log;
    std::string arguments;
    std::string bulletin;  // the file the run writes
    std::string warnings;
  } cases[] = {
      {kVsprtnsm, unixLog, "bull5", "BULL5.BBS",
       "warning: ACTIVITY.LOG holds line feeds but no carriage return, so it reads as one line: "
       "its lines must end in CR LF\n"},
      {kVesprton, rotatedLog, "bull5", "BULL5.BBS",
       "warning: ACTIVITY.LOG's dated lines start on 01-01-92, after the report day 12-31-91\n"},
      {kSuncours, LogOf(kDayLog), "--date=1992-12-31 today", "TODAY.BBS",
       "warning: ACTIVITY.LOG's dated lines end on 12-31-91, before the report day 12-31-92\n"},
      {kVsprtnsm, LogOf(kDayLog), "", ".BBS", noName + "\n"},
      {kVsprtnsm, LogOf(kDayLog), "'/?'", ".BBS",
       noName + " (the name goes before the \"/\"; directories are separated by \"\\\")\n" +
           "warning: the minutes after \"/\" are \"?\", not a plain number; they read as 0\n"},
      {kVesprton, LogOf(kDayLog), "-h", "-H.BBS", "warning: the bulletin name \"-h" + options},
      {kSuncours, LogOf(kDayLog), "-q today", "-Q TODAY.BBS",
       "warning: the bulletin name \"-q today" + options},
      {kVsprtnsm, LogOf(kDayLog), "BULL5/1440 --quiet", "BULL5.BBS",
       "warning: the minutes after \"/\" are \"1440 --quiet\", not a plain number; they read "
       "as 1440\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.binary) + " " + c.arguments);
    board_.WriteFile("ACTIVITY.LOG", c.log);
    ProgramRun run = Run(c.program, "--quiet " + c.arguments, c.program.today);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.warnings);
    EXPECT_TRUE(board_.Exists(c.bulletin));
    std::filesystem::remove(board_.path() / c.bulletin);
  }
}

TEST_F(EndToEnd, FileFailureStopsWithItsMessageAndStatusOne) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  ProgramRun run = Run(kVsprtnsm, "nope\\bull5", {1992, 1, 1});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Path not found in module VSPRTNSM at address open NOPE\\BULL5.BBS\n");
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG"}));
}

// --help and --version answer on standard output and touch nothing, whatever follows them.
TEST_F(EndToEnd, HelpAndVersionTouchNothing) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  for (const BuiltProgram& program : kBuiltPrograms) {
    const std::string name = program.binary;
    const struct {
      std::string arguments;
      std::string startsWith;
    } cases[] = {
        {"--help", "Usage: " + name + " [OPTION]... NAME"},
        {"--quiet --help bull5", "Usage: " + name + " [OPTION]... NAME"},
        {"--version", name + " (Vesperton) 4.0\n"},
        {"--version --bogus", name + " (Vesperton) 4.0\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(name + " " + c.arguments);
      ProgramRun run = RunNow(program, c.arguments);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(run.out.starts_with(c.startsWith)) << run.out;
      EXPECT_EQ(board_.Entries(), std::vector<std::string>{"ACTIVITY.LOG"});
    }
  }
}

TEST_F(EndToEnd, UsageErrorsExitTwoAndTouchNothing) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  const struct {
    std::string arguments;
    std::string error;
  } cases[] = {
      {"--HELP bull5", "unknown option '--HELP'"},
      {"--quiet --colour=red bull5", "unknown option '--colour=red'"},
      {"--quiet=yes bull5", "option '--quiet' takes no value"},
      {"--date=2026-02-30 bull5", "--date wants a day written YYYY-MM-DD, not '2026-02-30'"},
      {"--date=yesterday bull5", "--date wants a day written YYYY-MM-DD, not 'yesterday'"},
      {"--date", "option '--date' needs a value: --date=YYYY-MM-DD"},
  };
  for (const BuiltProgram& program : kBuiltPrograms) {
    const std::string name = program.binary;
    for (const auto& c : cases) {
      SCOPED_TRACE(name + " " + c.arguments);
      ProgramRun run = RunNow(program, c.arguments);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                name + ": " + c.error + "\nTry '" + name + " --help' for more information.\n");
      EXPECT_EQ(board_.Entries(), std::vector<std::string>{"ACTIVITY.LOG"});
    }
  }
}

// A missed night: --date on any later day makes byte for byte the bulletin the program writes
// on the day after that date (on the date itself for the same-day program).
TEST_F(EndToEnd, DateRebuildsTheBulletinOfThatDay) {
  SampleLogOptions options;
  options.dates = {"12-30-91", "12-31-91", "01-01-92"};
  options.callsPerDay = 30;
  board_.WriteFile("ACTIVITY.LOG", MakeSampleLog(options));
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    ProgramRun onTheDay = Run(program, "bull5", program.today);
    ASSERT_EQ(onTheDay.status, 0) << onTheDay.err;
    const std::string expected = board_.ReadFile("BULL5.BBS");
    ASSERT_GT(expected.size(), 623u + 727u + 10 * 115u) << "the day should have many rows";
    std::filesystem::remove(board_.path() / "BULL5.BBS");

    ProgramRun later = RunNow(program, "--date=1991-12-31 bull5");
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.out.find("Parsing LOG for 12-31-91\n"), std::string::npos) << later.out;
    EXPECT_EQ(ReadableBytes(board_.ReadFile("BULL5.BBS")), ReadableBytes(expected));
    ProgramRun spaced = RunNow(program, "--date 1991-12-31 bull5");
    EXPECT_EQ(spaced.status, 0) << spaced.err;
    EXPECT_EQ(board_.ReadFile("BULL5.BBS"), expected);
    std::filesystem::remove(board_.path() / "BULL5.BBS");
  }
}

TEST_F(EndToEnd, QuietPrintsNothingButStopMessages) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    ProgramRun done = RunNow(program, "--quiet --date=1991-12-31 bull5");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "");
    EXPECT_TRUE(board_.Exists("BULL5.BBS"));

    ProgramRun stopped = RunNow(program, "--quiet --date=1991-12-31 'nope\\bull5'");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err, "Path not found in module " + std::string(program.variant->moduleName) +
                               " at address open NOPE\\BULL5.BBS\n");
  }
}

// An end-of-file byte ends the log as ever; the bytes after it are named in a warning on
// standard error after the run, and nothing else of the run differs from one on the log cut
// there.
TEST_F(EndToEnd, BytesAfterAnEndOfFileByteAreWarnedOf) {
  const std::string before = LogOf(kDayLog);
  const std::string after = "14:05 LATE CALLER [3] - NOWHERE at 2400 baud 12-31-91\r\n";
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    board_.WriteFile("ACTIVITY.LOG", before + "\x1a");
    const ProgramRun cut = RunNow(program, "--date=1991-12-31 bull5");
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.err, "") << "nothing follows the end-of-file byte";
    const std::string cutBulletin = board_.ReadFile("BULL5.BBS");

    board_.WriteFile("ACTIVITY.LOG", before + "\x1a" + after);
    const ProgramRun marked = RunNow(program, "--date=1991-12-31 bull5");
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(marked.err, "warning: ACTIVITY.LOG ends at an end-of-file byte at offset " +
                              std::to_string(before.size()) + "; the " +
                              std::to_string(after.size()) + " bytes after it were not read\n");
    EXPECT_EQ(marked.out, cut.out);
    EXPECT_EQ(board_.ReadFile("BULL5.BBS"), cutBulletin);
  }
}

// After the options the command line is read as it always was; "--" lets a name start with "--".
TEST_F(EndToEnd, WhatFollowsTheOptionsIsTheCommandLine) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  ProgramRun minutes = RunNow(kVsprtnsm, "--date=1991-12-31 bull5 / 960");
  EXPECT_EQ(minutes.status, 0) << minutes.err;
  EXPECT_NE(minutes.out.find("Minutes Available: 960\n"), std::string::npos) << minutes.out;
  EXPECT_TRUE(board_.Exists("BULL5.BBS"));

  ProgramRun dashes = RunNow(kVesprton, "--date=1991-12-31 -- --bull6");
  EXPECT_EQ(dashes.status, 0) << dashes.err;
  EXPECT_TRUE(board_.Exists("--BULL6.BBS"));

  // A later word that looks like an option is part of the name, as it always was.
  ProgramRun late = RunNow(kSuncours, "--date=1991-12-31 today --quiet");
  EXPECT_EQ(late.status, 0) << late.err;
  EXPECT_NE(late.out.find("Parsing LOG for 12-31-91\n"), std::string::npos) << late.out;
  EXPECT_TRUE(board_.Exists("TODAY --QUIET.BBS"));
}

// Under cron or in a pipe there is no screen to wait for: the programs never sleep.
TEST_F(EndToEnd, TranscriptRunsNeverSleep) {
  if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    // LeakSanitizer (in a sanitizer build) cannot work under a tracer and is left out.
    ProgramRun run = RunCommand(
        "env ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 strace -f -qq -o .sleeps "
        "-e trace=nanosleep,clock_nanosleep '" +
        bin_ + "/" + program.binary + "' --date=1991-12-31 bull5");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Th-th-that's all, folks! \n"), std::string::npos) << run.out;
    const std::string sleeps = board_.ReadFile(".sleeps");
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), '\n'), 0) << sleeps.substr(0, 200);
    std::filesystem::remove(board_.path() / ".sleeps");
  }
}

}  // namespace
}  // namespace vesperton
