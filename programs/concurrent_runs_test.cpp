// Two runs at once on the same board directory and bulletin (an overlapping cron job, a batch
// file started twice). Each writes its own temporary file, which the other leaves alone as long
// as its run holds it, and puts it in place with one rename: both end normally, and the bulletin
// is always one complete bulletin, the one of the run that finished last.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/fake_clock.h"
#include "testing/local_file_system.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// A log whose report day, 12-31-91 for all three programs, has many calls.
std::string BusyLog(int calls) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 2);
  options.callsPerDay = calls;
  return MakeSampleLog(options);
}

// The bulletin program writes alone.
std::string BulletinOf(const BuiltProgram& program, const std::string& log) {
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", log);
  board.Run(*program.variant, "BULL5", program.today);
  return board.ReadFile("BULL5.BBS");
}

// Runs a second program to its end in the same board when the first echoes its first row, that
// is while the first one's temporary file is being written.
class SecondRunMidway : public MemoryDisplay {
 public:
  SecondRunMidway(const BuiltProgram& second, BoardDirectory& board)
      : second_(second), board_(board) {}

  void Note(NoteKind kind, std::string_view text) override {
    MemoryDisplay::Note(kind, text);
    if (kind != NoteKind::Row || secondRan) return;
    FakeClock clock(12 * 3600.0, second_.today);
    SilentSpeaker speaker;
    MemoryDisplay display;
    RunEnvironment environment{clock,  speaker, display, LocalFileSystem(), board_.path().string(),
                               "BULL5"};
    RunMainFlow(*second_.variant, environment);
    secondRan = true;
    bulletinAfterSecond = board_.ReadFile("BULL5.BBS");
    entriesAfterSecond = board_.Entries();
  }

  bool secondRan = false;
  std::string bulletinAfterSecond;
  std::vector<std::string> entriesAfterSecond;

 private:
  const BuiltProgram& second_;
  BoardDirectory& board_;
};

TEST(ConcurrentRuns, SecondRunWithinTheFirstLeavesItsFileAloneAndTheLastWins) {
  const std::string log = BusyLog(50);
  // Each with a bulletin of its own: on this log the two previous-day programs' are the same.
  const std::pair<BuiltProgram, BuiltProgram> pairs[] = {
      {kVsprtnsm, kSuncours}, {kSuncours, kVesprton}, {kVesprton, kSuncours}};
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(std::string(first.binary) + " then " + second.binary + " within it");
    const std::string firstBulletin = BulletinOf(first, log);
    const std::string secondBulletin = BulletinOf(second, log);
    ASSERT_TRUE(firstBulletin != secondBulletin);

    BoardDirectory board;
    board.WriteFile("ACTIVITY.LOG", log);
    board.WriteFile("BULL5.BBS", kOldBulletin);
    SecondRunMidway display(second, board);
    board.clock.SetToday(first.today);
    board.clock.SetTimeOfDay(12 * 3600.0);
    RunEnvironment environment{board.clock, board.speaker,         display,
                               board.files, board.path().string(), "BULL5"};
    RunMainFlow(*first.variant, environment);

    EXPECT_TRUE(display.secondRan);
    EXPECT_TRUE(display.bulletinAfterSecond == secondBulletin);
    // The first run's temporary file outlived the second run's clearing up.
    ASSERT_EQ(display.entriesAfterSecond.size(), 3u);
    EXPECT_TRUE(display.entriesAfterSecond[0].starts_with(".BULL5.BBS."));
    EXPECT_TRUE(board.ReadFile("BULL5.BBS") == firstBulletin);
    EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
  }
}

class ConcurrentBuiltRuns : public BuiltProgramTest {};

TEST_F(ConcurrentBuiltRuns, TwoStartedTogetherBothEndNormallyWithOneCompleteBulletin) {
  constexpr int kRounds = 3;
  const std::string log = BusyLog(3000);
  const std::pair<BuiltProgram, BuiltProgram> pairs[] = {{kVsprtnsm, kVsprtnsm},
                                                         {kVesprton, kVesprton},
                                                         {kSuncours, kSuncours},
                                                         {kVsprtnsm, kVesprton},
                                                         {kVesprton, kSuncours}};
  for (const auto& [one, other] : pairs) {
    SCOPED_TRACE(std::string(one.binary) + " and " + other.binary);
    const std::string oneBulletin = BulletinOf(one, log);
    const std::string otherBulletin = BulletinOf(other, log);
    BoardDirectory board;
    board.WriteFile("ACTIVITY.LOG", log);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(round);
      board.WriteFile("BULL5.BBS", kOldBulletin);
      const pid_t first = StartInBoard(one, board.path(), 1000);
      const pid_t second = StartInBoard(other, board.path(), 1000);
      for (pid_t pid : {first, second}) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      const std::string bulletin = board.ReadFile("BULL5.BBS");
      EXPECT_TRUE(bulletin == oneBulletin || bulletin == otherBulletin)
          << "a bulletin of " << bulletin.size() << " bytes";
      EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
    }
  }
}

}  // namespace
}  // namespace vesperton
