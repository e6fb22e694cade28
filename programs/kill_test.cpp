// A kill at any moment. The built programs run as a batch job would (no terminal, the pauses
// sped up by libfaketime) on a log whose report day has so many calls that a run takes a while,
// and are killed with SIGKILL at moments spread over the whole run: before the files are opened,
// while the log is scanned, the rows sorted and the summary written, around the rename, in the
// closing pause. After each kill the bulletin is the old one or the complete new one; the
// temporary files the kills leave behind go with the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Kills per program, and how much faster than real time the programs' clock runs: the pauses
// (11 seconds in all) then take about 11 ms.
constexpr int kKills = 12;
constexpr int kSpeedUp = 1000;

std::set<std::string> TemporaryFiles(const fs::path& board) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(board)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".BULL5.BBS.")) names.insert(name);
  }
  return names;
}

class KillAtAnyMoment : public BuiltProgramTest {
 protected:
  // Runs program in board to its end; returns the wait status and how long it took.
  int RunToEnd(const BuiltProgram& program, const fs::path& board, Clock::duration* took) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartInBoard(program, board, kSpeedUp);
    int status = -1;
    ::waitpid(pid, &status, 0);
    *took = Clock::now() - start;
    return status;
  }
};

TEST_F(KillAtAnyMoment, BulletinIsOldOrCompleteNewAndTheNextRunTidiesUp) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 2);
  options.callsPerDay = 12000;
  const std::string log = MakeSampleLog(options);

  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    BoardDirectory board;
    board.WriteFile("ACTIVITY.LOG", log);
    Clock::duration whole{};
    ASSERT_EQ(RunToEnd(program, board.path(), &whole), 0);
    const std::string newBulletin = board.ReadFile("BULL5.BBS");
    ASSERT_GT(newBulletin.size(), 1'000'000u) << "a day of rows";

    int killedRunning = 0;
    int leftOld = 0;
    int leftTemporary = 0;
    for (int kill = 0; kill < kKills; ++kill) {
      SCOPED_TRACE(testing::Message() << "kill " << kill);
      board.WriteFile("BULL5.BBS", kOldBulletin);
      const std::set<std::string> temporaryBefore = TemporaryFiles(board.path());
      const Clock::time_point start = Clock::now();
      const pid_t pid = StartInBoard(program, board.path(), kSpeedUp);
      std::this_thread::sleep_until(start + whole * (2 * kill + 1) / (2 * kKills));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      RemoveFakeTimeLeftovers(pid);
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        ++killedRunning;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }

      const std::string bulletin = board.ReadFile("BULL5.BBS");
      EXPECT_TRUE(bulletin == kOldBulletin || bulletin == newBulletin)
          << "a bulletin of " << bulletin.size() << " bytes, neither old nor new";
      leftOld += bulletin == kOldBulletin ? 1 : 0;
      // Its own temporary file, that is; an earlier kill's it may have removed.
      for (const std::string& name : TemporaryFiles(board.path())) {
        leftTemporary += temporaryBefore.contains(name) ? 0 : 1;
      }
    }
    std::printf(
        "%s: %d kills over %.0f ms, %d with the program running: %d left the old "
        "bulletin, %d a temporary file\n",
        program.binary, kKills, std::chrono::duration<double, std::milli>(whole).count(),
        killedRunning, leftOld, leftTemporary);
    EXPECT_GT(killedRunning, 0);

    // Whatever the kills left behind, the next run removes.
    board.WriteFile("BULL5.BBS", kOldBulletin);
    ASSERT_EQ(RunToEnd(program, board.path(), &whole), 0);
    EXPECT_EQ(board.ReadFile("BULL5.BBS"), newBulletin);
    EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
  }
}

}  // namespace
}  // namespace vesperton
