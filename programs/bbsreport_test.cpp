#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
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

}  // namespace
}  // namespace vesperton
