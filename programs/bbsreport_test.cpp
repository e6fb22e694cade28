#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace vesperton
