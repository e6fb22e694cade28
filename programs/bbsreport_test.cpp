#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
      {"--from 9999-12-03",
       "bbsreport: the 30 days from --from 9999-12-03 would end past the year 9999; give --to as "
       "well\n" +
           tryHelp},
      {"--to 0001-01-29",
       "bbsreport: the 30 days up to --to 0001-01-29 would start before the year 1; give --from as "
       "well\n" +
           tryHelp},
      {"--from 9999-12-02 --csv", ""},  // ends on 9999-12-31
      {"--to 0001-01-30 --csv", ""},    // starts on 0001-01-01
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
