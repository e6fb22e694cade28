#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/file_bytes.h"
#include "testing/following_process.h"
#include "testing/run_fixture.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

std::string ProgramFolder() {
  const char* bin = std::getenv("VESPERTON_BIN");
  return bin != nullptr ? bin : "bin";
}

struct ReportRun {
  int status;
  std::string out;
  std::string err;
};

class BbsreportTest : public testing::Test {
 protected:
  ReportRun Run(const std::string& arguments) {
    const std::string folder = board_.path().string();
    const std::string command = "cd '" + folder + "' && '" + ProgramFolder() + "/bbsreport' " +
                                arguments + " > .out 2> .err < /dev/null";
    const int status = std::system(command.c_str());
    ReportRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, board_.ReadFile(".out"),
                  board_.ReadFile(".err")};
    std::filesystem::remove(board_.path() / ".out");
    std::filesystem::remove(board_.path() / ".err");
    return run;
  }

  BoardDirectory board_;
};

TEST_F(BbsreportTest, CsvOfTheRangeFromTheLogInTheBoardsDirectory) {
  board_.WriteFile("activity.log", LogOf({
                                       "10:00 ANN [1] - TOWN at 2400 12-31-91",
                                       "      UPLOADED A.ZIP",
                                       "10:30 Signed off. Logged: 30 with 1 call",
                                       "------",
                                   }));
  const ReportRun run = Run("--from 1991-12-30 --to 1992-01-01 --csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n"
      "1991-12-30,0,0,0,0.0,0,0,0,0\n"
      "1991-12-31,1,0,30,2.1,0,0,1,0\n"
      "1992-01-01,0,0,0,0.0,0,0,0,0\n");
  const ReportRun terminal = Run("--from 1991-12-31 --to 1991-12-31");
  EXPECT_EQ(terminal.status, 0);
  EXPECT_NE(terminal.out.find("1 calls, 0 local log-ins, 30 minutes used, 2.1% utilization"),
            std::string::npos)
      << terminal.out;
  EXPECT_NE(terminal.out.find("ANN"), std::string::npos);
  const ReportRun page = Run("--from 1991-12-31 --to 1991-12-31 --html");
  EXPECT_TRUE(page.out.starts_with("<!DOCTYPE html>")) << page.out;
}

std::string IsoToday(int daysLater = 0) {
  std::time_t now = std::time(nullptr) + daysLater * 24 * 3600;
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

TEST_F(BbsreportTest, RangePastTodayEndsAtToday) {
  board_.WriteFile("ACTIVITY.LOG", "");
  for (const std::string& arguments :
       {"--from " + IsoToday(-3), "--from " + IsoToday(-3) + " --to " + IsoToday(400)}) {
    SCOPED_TRACE(arguments);
    const ReportRun run = Run(arguments + " --csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 4) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n" + IsoToday() + ",0,0,0,0.0,0,0,0,0\n")) << run.out;
  }
  const ReportRun future = Run("--from " + IsoToday(2) + " --csv");
  EXPECT_EQ(future.status, 2);
  EXPECT_EQ(future.err,
            "bbsreport: the range starts after today: no log holds a day to come\n"
            "Try 'bbsreport --help' for more information.\n");
}

TEST_F(BbsreportTest, TitleHeadsTheTerminalReportAndThePage) {
  board_.WriteFile("ACTIVITY.LOG", "");
  const ReportRun terminal = Run("--from 1991-12-31 --to 1991-12-31 --title 'Night Owl BBS'");
  EXPECT_EQ(terminal.status, 0) << terminal.err;
  EXPECT_TRUE(terminal.out.starts_with("Night Owl BBS\nCalls from 1991-12-31 to 1991-12-31"))
      << terminal.out;
  const ReportRun page = Run("--from 1991-12-31 --to 1991-12-31 --html --title 'Owls <&> Bats'");
  EXPECT_EQ(page.status, 0) << page.err;
  EXPECT_NE(page.out.find("<title>Owls &lt;&amp;&gt; Bats: Calls from 1991-12-31 to 1991-12-31"
                          "</title>"),
            std::string::npos)
      << page.out.substr(0, 300);
  EXPECT_NE(page.out.find("<h1>Owls &lt;&amp;&gt; Bats: Calls from 1991-12-31 to "
                          "1991-12-31</h1>"),
            std::string::npos);
}

TEST_F(BbsreportTest, WarningsAboutTheLogFollowTheReport) {
  const std::vector<std::string> day = {
      "10:00 ANN [1] - TOWN at 2400 12-31-91",
      "10:30 Signed off. Logged: 30 with 1 call",
  };
  std::string unixLog = LogOf(day);
  std::erase(unixLog, '\r');
  struct Case {
    std::string log;
    std::string arguments;
    std::string warnings;
  } cases[] = {
      {LogOf(day), "--from 1991-12-01 --to 1991-12-31", ""},
      {LogOf(day), "--from 1992-02-01 --to 1992-02-29",
       "warning: ACTIVITY.LOG's dated lines end on 12-31-91, before the report's first day "
       "02-01-92\n"},
      {LogOf(day), "--from 1990-12-01 --to 1990-12-31",
       "warning: ACTIVITY.LOG's dated lines start on 12-31-91, after the report's last day "
       "12-31-90\n"},
      {unixLog, "--from 1991-12-01 --to 1991-12-31",
       "warning: ACTIVITY.LOG holds line feeds but no carriage return, so it reads as one line: "
       "its lines must end in CR LF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    board_.WriteFile("ACTIVITY.LOG", c.log);
    const ReportRun run = Run(c.arguments + " --csv");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("date,")) << run.out;
    EXPECT_EQ(run.err, c.warnings);
  }
}

TEST_F(BbsreportTest, MissingLogAndWrongArgumentsFail) {
  const ReportRun missing = Run("--from 1991-12-30 --to 1991-12-31");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "bbsreport: ACTIVITY.LOG not found!\n");
  board_.WriteFile("ACTIVITY.LOG", "");
  for (const char* arguments :
       {"--from 1991-02-30", "--to yesterday", "--html --csv", "--from 1992-01-02 --to 1992-01-01",
        "--minutes-available 0", "--pdf"}) {
    SCOPED_TRACE(arguments);
    const ReportRun run = Run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

// An end-of-file byte ends the log as ever, with a warning after the report when bytes follow it.
TEST_F(BbsreportTest, BytesAfterAnEndOfFileByteAreWarnedOf) {
  const std::string before = LogOf({
      "10:00 ANN [1] - TOWN at 2400 12-31-91",
      "10:30 Signed off. Logged: 30 with 1 call",
      "------",
  });
  const std::string after = LogOf({"11:00 BOB [2] - CITY at 9600 12-31-91"});
  board_.WriteFile("ACTIVITY.LOG", before + "\x1a");
  const ReportRun cut = Run("--from 1991-12-31 --to 1991-12-31 --csv");
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err, "");
  board_.WriteFile("ACTIVITY.LOG", before + "\x1a" + after);
  const ReportRun marked = Run("--from 1991-12-31 --to 1991-12-31 --csv");
  EXPECT_EQ(marked.status, 0);
  EXPECT_EQ(marked.out, cut.out);
  EXPECT_EQ(marked.err, "warning: ACTIVITY.LOG ends at an end-of-file byte at offset " +
                            std::to_string(before.size()) + "; the " +
                            std::to_string(after.size()) + " bytes after it were not read\n");
}

// A device for a log may never end: refused at once (the timeout guards against a hang).
TEST_F(BbsreportTest, DeviceAsTheLogIsRefused) {
  std::filesystem::create_symlink("/dev/zero", board_.path() / "ACTIVITY.LOG");
  const std::string command = "cd '" + board_.path().string() + "' && timeout 60 '" +
                              ProgramFolder() + "/bbsreport' --csv > /dev/null 2> .err < /dev/null";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_EQ(board_.ReadFile(".err"), "bbsreport: Path/File access error (open ACTIVITY.LOG)\n");
}

// A line that never ends costs no more than its first 64 KiB: the report's peak resident set,
// as GNU time measures it, stays small on 200 MiB of one line coming through a pipe.
TEST_F(BbsreportTest, LineThatNeverEndsTakesLittleMemory) {
  if (!std::filesystem::exists("/usr/bin/time")) GTEST_SKIP() << "no /usr/bin/time to measure with";
  const std::string command = "cd '" + board_.path().string() +
                              "' && mkfifo ACTIVITY.LOG && "
                              "{ head -c 209715200 /dev/zero | tr '\\0' x > ACTIVITY.LOG & } && "
                              "/usr/bin/time -f %M -o .peak '" +
                              ProgramFolder() + "/bbsreport' --csv > /dev/null 2>&1 < /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const long peakKib = std::stol(board_.ReadFile(".peak"));
  EXPECT_LT(peakKib, 64 << 10);
}

// Dates are written with four-digit years: a range, given or counted from one end, stays within
// the years 1 to 9999.
TEST_F(BbsreportTest, RangesPastTheYearsOneTo9999AreUsageErrors) {
  board_.WriteFile("ACTIVITY.LOG", "");
  const std::string tryHelp = "Try 'bbsreport --help' for more information.\n";
  const struct {
    std::string arguments;
    std::string err;  // "" for a report
  } cases[] = {
      {"--from 0000-12-31 --to 0001-01-01",
       "bbsreport: --from wants a day of the years 1 to 9999, not '0000-12-31'\n" + tryHelp},
      {"--to 0000-02-29",
       "bbsreport: --to wants a day of the years 1 to 9999, not '0000-02-29'\n" + tryHelp},
      // No log holds a day to come: a range past today ends there, and one that starts after
      // today (none past the year 9999 among them) is refused.
      {"--from 9999-12-03",
       "bbsreport: the range starts after today: no log holds a day to come\n" + tryHelp},
      {"--to 0001-01-29",
       "bbsreport: the 30 days up to --to 0001-01-29 would start before the year 1; give --from as "
       "well\n" +
           tryHelp},
      {"--to 0001-01-30 --csv", ""},  // starts on 0001-01-01
      {"--from 0001-01-01 --to 0001-01-02 --csv", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ReportRun run = Run(c.arguments);
    EXPECT_EQ(run.err, c.err);
    if (c.err.empty()) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out.find("10000-"), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("\n0000-"), std::string::npos) << run.out;
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'),
                c.arguments.starts_with("--from 0001") ? 3 : 31);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
    }
  }
}

// Single runs with the clock stopped at 2026-12-13 07:42:10 (libfaketime), so that two runs
// make the same web page; their output and errors go beside the board, which holds only the log
// and what the runs write.
class BbsreportOutputTest : public BuiltProgramTest {
 protected:
  ReportRun Run(const std::string& arguments) {
    const std::string out = (side_.path() / "out").string();
    const std::string err = (side_.path() / "err").string();
    const std::string command = "cd '" + board_.path().string() +
                                "' && env TZ=UTC 'LD_PRELOAD=" + preload_ +
                                "' 'FAKETIME=2026-12-13 07:42:10' '" + bin_ + "/bbsreport' " +
                                arguments + " > '" + out + "' 2> '" + err + "' < /dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
  }

  BoardDirectory board_;
  ScratchDirectory side_{"report-side-"};
};

TEST_F(BbsreportOutputTest, OutputFileHoldsWhatStandardOutputWouldHaveInOneStep) {
  board_.WriteFile("ACTIVITY.LOG", LogOf({
                                       "10:00 ANN [1] - TOWN at 2400 12-31-91",
                                       "10:30 Signed off. Logged: 30 with 1 call",
                                       "------",
                                   }));
  const std::string range = "--from 1991-12-30 --to 1992-01-01";
  for (const std::string form : {"", "--csv", "--html"}) {
    SCOPED_TRACE(form);
    const ReportRun printed = Run(range + " " + form);
    ASSERT_EQ(printed.status, 0) << printed.err;
    const ReportRun written = Run(range + " " + form + " --output report.out");
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(board_.ReadFile("report.out"), printed.out);
    EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "report.out"}));
  }
  // The page says when it was made, the time of the stopped clock.
  EXPECT_NE(board_.ReadFile("report.out").find("</h1>\n<p>Made 2026-12-13 07:42:10</p>\n"),
            std::string::npos);

  // A report that cannot be replaced (read-only, for root too) stays whole, nothing beside it.
  ASSERT_EQ(::chmod((board_.path() / "report.out").c_str(), 0444), 0);
  const std::string before = board_.ReadFile("report.out");
  const ReportRun refused = Run("--from 1991-12-31 --to 1991-12-31 --csv --output report.out");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "bbsreport: Path/File access error (open report.out)\n");
  EXPECT_EQ(board_.ReadFile("report.out"), before);
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "report.out"}));
  const ReportRun log = Run("--csv --output ./ACTIVITY.LOG");
  EXPECT_EQ(log.status, 1);
  EXPECT_EQ(log.err, "bbsreport: Bulletin would replace ACTIVITY.LOG (open ./ACTIVITY.LOG)\n");

  const ReportRun follow = Run("--csv --follow");
  EXPECT_EQ(follow.status, 2);
  EXPECT_EQ(follow.err,
            "bbsreport: option '--follow' goes with '--output': it keeps that file current\n"
            "Try 'bbsreport --help' for more information.\n");
}

// bbsreport --follow in a board of its own, while the test writes the log as a host would.
class BbsreportFollowTest : public testing::Test {
 protected:
  // The report's options, the follower's and the single runs' alike.
  const std::vector<std::string> kOptions = {"--csv", "--from", "1991-12-27", "--to", "1992-01-01"};

  std::filesystem::path Log() const { return board_.path() / "ACTIVITY.LOG"; }
  std::string Report() const { return ReadFileBytes((board_.path() / "report.csv").string()); }

  // What a single run writes for the log's bytes up to and including its last line end.
  std::string SingleRunReport(const std::string& log) const {
    std::size_t end = log.rfind('\r');
    if (end == std::string::npos) {
      end = 0;
    } else {
      end += end + 1 < log.size() && log[end + 1] == '\n' ? 2 : 1;
    }
    WriteFileBytes((single_.path() / "ACTIVITY.LOG").string(), log.substr(0, end));
    FollowingProcess run(ProgramFolder() + "/bbsreport", kOptions, single_.path(), single_.path());
    const int status = run.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return run.StandardOutput();
  }

  // The report comes to equal the single run's on the log as it is now.
  void ExpectCurrent(const std::string& log, const std::string& when) const {
    const std::string expected = SingleRunReport(log);
    EXPECT_TRUE(Eventually([&] { return Report() == expected; }, std::chrono::seconds(10)))
        << when << ", " << log.size() << " bytes of log:\n"
        << Report() << "\nand not\n"
        << expected;
  }

  // Appends `more` to the log in pieces cut anywhere, with pauses; the writing rests a few times
  // on the way, and the report must then catch up.
  void AppendAndCompare(const std::string& more, std::string* log, const std::string& phase) {
    std::uniform_int_distribution<std::size_t> rest(0, more.size());
    std::vector<std::size_t> rests = {rest(random_), rest(random_), rest(random_), more.size()};
    std::sort(rests.begin(), rests.end());
    std::size_t at = 0;
    for (std::size_t next : rests) {
      AppendInPieces(Log(), std::string_view(more).substr(at, next - at), random_,
                     std::chrono::milliseconds(15));
      *log += more.substr(at, next - at);
      at = next;
      ExpectCurrent(*log, phase);
    }
  }

  static constexpr std::uint32_t kSeed = 1213;
  std::mt19937 random_{kSeed};
  ScratchDirectory board_{"follow-board-"};
  ScratchDirectory outputs_{"follow-outputs-"};
  ScratchDirectory single_{"follow-single-"};
};

std::string GeneratedLog(std::uint32_t seed) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 4);
  options.callsPerDay = 10;
  options.nodeCount = 3;
  options.seed = seed;
  return MakeSampleLog(options);
}

// The log grows as the host writes it, from nothing, then another file is renamed over it, it is
// cut short, removed and written anew. Whenever the writing rests, the report comes to equal
// the single run's on the complete lines; a stop signal ends the follower by that signal,
// leaving only the log and the report.
TEST_F(BbsreportFollowTest, ReportEqualsTheSingleRunOnTheCompleteLinesAsTheLogChanges) {
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::vector<std::string> arguments = kOptions;
  arguments.insert(arguments.end(), {"--follow", "--output", "report.csv"});
  FollowingProcess follower(ProgramFolder() + "/bbsreport", arguments, board_.path(),
                            outputs_.path());
  std::string log;  // the bytes of ACTIVITY.LOG now

  AppendAndCompare(GeneratedLog(1), &log, "growing from nothing");
  ASSERT_FALSE(HasFailure()) << follower.StandardError();

  const std::string second = GeneratedLog(2);
  const std::size_t part = second.size() / 3 + 5;
  WriteFileBytes((board_.path() / "next.log").string(), second.substr(0, part));
  std::filesystem::rename(board_.path() / "next.log", Log());
  log = second.substr(0, part);
  ExpectCurrent(log, "another log renamed over it");
  AppendAndCompare(second.substr(part), &log, "the other log growing");

  log.resize(log.size() / 2 + 11);
  std::filesystem::resize_file(Log(), log.size());
  ExpectCurrent(log, "cut short");

  const std::string beforeRemoval = Report();
  std::filesystem::remove(Log());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(Report(), beforeRemoval) << "the log removed";
  log.clear();
  AppendAndCompare(GeneratedLog(3), &log, "written anew");

  const int status = follower.Stop(SIGTERM);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(SortedEntries(board_.path().string()),
            (std::vector<std::string>{"ACTIVITY.LOG", "report.csv"}));
  EXPECT_EQ(follower.StandardOutput(), "");
}

}  // namespace
}  // namespace vesperton
