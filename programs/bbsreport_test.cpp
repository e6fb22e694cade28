#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
