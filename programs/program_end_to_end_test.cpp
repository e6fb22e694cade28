// Runs the built programs as a batch job would: in a board directory, output not a terminal, the
// system date set from outside with libfaketime (whose speed-up also shortens the pauses).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "bulletin/readable_bytes.h"
#include "programs/run_fixture.h"

namespace vesperton {
namespace {

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VESPERTON_BIN");
    if (bin == nullptr) GTEST_SKIP() << "VESPERTON_BIN is not set (run through ctest)";
    bin_ = bin;
    if (std::system("command -v faketime > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "faketime is not installed";
    }
  }

  // `date` is "YYYY-MM-DD". The pauses run 50 times faster.
  ProgramRun Run(const std::string& program, const std::string& arguments,
                 const std::string& date) {
    std::string command = "cd '" + board_.path().string() + "' && faketime -f '@" + date +
                          " 12:00:00 x50' '" + bin_ + "/" + program + "' " + arguments +
                          " > .out 2> .err < /dev/null";
    int status = std::system(command.c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, board_.ReadFile(".out"),
                   board_.ReadFile(".err")};
    std::filesystem::remove(board_.path() / ".out");
    std::filesystem::remove(board_.path() / ".err");
    return run;
  }

  std::string bin_;
  BoardDirectory board_;
};

const std::vector<std::string> kLog = {
    "------------------------------",
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
    "      message left to ALL",
    "14:37 Signed off. Logged: 32 with 1 call",
    "------------------------------",
    "09:12 SYSOP [1] - HOME on locally 12-31-91",
    "09:40 Signed off. Logged: 28 with 1 call",
};

TEST_F(EndToEnd, BatchRunWritesTheBulletinAndATranscript) {
  board_.WriteFile("activity.log", LogOf(kLog));  // DOS names ignore letter case
  ProgramRun run = Run("vsprtnsm", "bull5", "1992-01-01");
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
  board_.WriteFile("ACTIVITY.LOG", LogOf(kLog));
  board_.WriteFile("bull5.bbs", "old bulletin");
  ProgramRun run = Run("vesprton", "BULL5", "1992-01-01");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "bull5.bbs"}));
  EXPECT_EQ(board_.ReadFile("bull5.bbs").size(), 623u + 117u + 634u);
}

TEST_F(EndToEnd, MissingLogTouchesNothingAndExitsZero) {
  ProgramRun run = Run("suncours", "today", "1992-03-01");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("ACTIVITY.LOG not found!\n"), std::string::npos) << run.out;
  EXPECT_TRUE(board_.Entries().empty());
}

TEST_F(EndToEnd, FileFailureStopsWithItsMessageAndStatusOne) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kLog));
  ProgramRun run = Run("vsprtnsm", "nope\\\\bull5", "1992-01-01");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Path not found in module VSPRTNSM at address open NOPE\\BULL5.BBS\n");
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG"}));
}

}  // namespace
}  // namespace vesperton
