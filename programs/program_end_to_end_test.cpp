// Runs the built programs as a batch job would: in a board directory, output not a terminal, the
// system date set from outside with libfaketime (whose speed-up also shortens the pauses).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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
  ProgramRun Run(const BuiltProgram& program, const std::string& arguments, CalendarDate today) {
    std::string command = "cd '" + board_.path().string() + "' && faketime -f '" + FakeNoon(today) +
                          "' '" + bin_ + "/" + program.binary + "' " + arguments +
                          " > .out 2> .err < /dev/null";
    int status = std::system(command.c_str());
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
  ProgramRun run = Run(kSuncours, "today", {1992, 3, 1});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("ACTIVITY.LOG not found!\n"), std::string::npos) << run.out;
  EXPECT_TRUE(board_.Entries().empty());
}

TEST_F(EndToEnd, FileFailureStopsWithItsMessageAndStatusOne) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  ProgramRun run = Run(kVsprtnsm, "nope\\\\bull5", {1992, 1, 1});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Path not found in module VSPRTNSM at address open NOPE\\BULL5.BBS\n");
  EXPECT_EQ(board_.Entries(), (std::vector<std::string>{"ACTIVITY.LOG"}));
}

}  // namespace
}  // namespace vesperton
