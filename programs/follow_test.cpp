// Runs that follow the log, driven in-process: the file system's watch hands each wait to the
// test, which appends to the log, replaces it, sets the clock or asks for a stop.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/stop_request.h"
#include "programs/main_flow.h"
#include "programs/variant.h"
#include "samples/sample_log.h"
#include "testing/faulty_file_system.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

constexpr CalendarDate kDay{2026, 12, 13};
const std::string kLogPath = "board/ACTIVITY.LOG";
const std::string kBulletinPath = "board/TODAY.BBS";

// The bulletin a single run writes of the log's bytes for reportDay; "" when the log is empty.
std::string SingleRunBulletin(const Variant& variant, const std::string& logBytes,
                              CalendarDate reportDay) {
  MemoryBoard board;
  board.WriteFile("ACTIVITY.LOG", logBytes);
  board.clock.SetToday(reportDay);
  RunEnvironment environment{board.clock, board.speaker, board.display, board.files,
                             "board",     "TODAY",       reportDay};
  RunMainFlow(variant, environment);
  return board.ReadFile("TODAY.BBS");
}

std::string SampleLog(std::vector<std::string> dates, std::uint32_t seed) {
  SampleLogOptions options;
  options.dates = std::move(dates);
  options.callsPerDay = 6;
  options.seed = seed;
  return MakeSampleLog(options);
}

class RecordedReports : public FollowReports {
 public:
  void Fault(const StopError& stop) override {
    faults.push_back(stop.message() + " " + stop.place());
  }
  void Warning(const std::string& warning) override { warnings.push_back(warning); }

  std::vector<std::string> faults;
  std::vector<std::string> warnings;
};

// A following run on a board in memory. Each wait of the run takes the next step; after the
// last, a stop signal ends the run.
class FollowingRun {
 public:
  FollowingRun() { board.clock.SetToday(kDay); }

  void Run(const Variant& variant, std::optional<CalendarDate> reportDate,
           const std::vector<std::function<void()>>& steps, FileSystem* files = nullptr) {
    std::size_t next = 0;
    board.files.waitHook = [&](std::chrono::milliseconds timeout) {
      timeouts.push_back(timeout);
      if (next < steps.size()) {
        steps[next++]();
      } else {
        RequestStop(SIGTERM);
      }
    };
    RunEnvironment environment{
        board.clock, board.speaker, board.display, files != nullptr ? *files : board.files,
        "board",     "TODAY",       reportDate};
    environment.follow = &reports;
    try {
      RunMainFlow(variant, environment);
      ADD_FAILURE() << "a following run ended by itself";
    } catch (const StopRequested& stop) {
      EXPECT_EQ(stop.signalNumber, SIGTERM);
    }
    RequestStop(0);
    EXPECT_EQ(next, steps.size()) << "the run stopped waiting before the last step";
  }

  // How many times the bulletin was written, by the transcript's notes.
  int Writes() const {
    int writes = 0;
    for (const auto& [kind, text] : board.display.notes) {
      if (kind == NoteKind::Status && text.starts_with("TODAY.BBS written: ")) ++writes;
    }
    return writes;
  }

  MemoryBoard board;
  RecordedReports reports;
  std::vector<std::chrono::milliseconds> timeouts;
};

// The log grows in pieces cut anywhere, then is replaced by another, cut short, removed and
// written anew: after each look, the bulletin is the one a single run writes of the log's
// complete lines (and stays as it was while there is no log).
TEST(Follow, TheBulletinIsAlwaysThatOfASingleRunOfTheCompleteLines) {
  const std::string grown = SampleLog({"12-12-26", "12-13-26"}, 7);
  const std::string replacement = SampleLog({"12-13-26"}, 8);
  for (const Variant* variant : {&kSameDay, &kSortedPreviousDay, &kUnsortedPreviousDay}) {
    SCOPED_TRACE(variant->moduleName);
    std::mt19937 random(13);
    FollowingRun run;
    std::string bytes = grown.substr(0, 100);
    std::string expected;
    run.board.WriteFile("ACTIVITY.LOG", bytes);
    const auto expectSingleRun = [&] {
      expected = SingleRunBulletin(*variant, UpToTheLastLineEnd(bytes), kDay);
      ASSERT_EQ(run.board.ReadFile("TODAY.BBS"), expected) << bytes.size() << " bytes";
    };
    std::vector<std::function<void()>> steps;
    for (std::size_t at = bytes.size(); at < grown.size();) {
      const std::size_t piece = std::min<std::size_t>(1 + random() % 700, grown.size() - at);
      steps.push_back([&, at, piece] {
        expectSingleRun();
        bytes += grown.substr(at, piece);
        run.board.files.AppendToFile(kLogPath, grown.substr(at, piece));
      });
      at += piece;
    }
    steps.push_back([&] {
      expectSingleRun();
      bytes = replacement;
      run.board.WriteFile("ACTIVITY.LOG", bytes);
    });
    steps.push_back([&] {
      expectSingleRun();
      bytes.resize(bytes.size() / 2);
      run.board.files.CutFile(kLogPath, bytes.size());
    });
    steps.push_back([&] {
      expectSingleRun();
      run.board.files.RemoveFile(kLogPath);
    });
    steps.push_back([&] {
      EXPECT_EQ(run.board.ReadFile("TODAY.BBS"), expected);
      bytes = grown.substr(0, grown.size() / 3);
      run.board.WriteFile("ACTIVITY.LOG", bytes);
    });
    steps.push_back(expectSingleRun);
    run.Run(*variant, kDay, steps);
    EXPECT_EQ(run.board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "TODAY.BBS"}));
    EXPECT_EQ(run.reports.faults, std::vector<std::string>{});
  }
}

TEST(Follow, TheSameDayProgramMovesOnAtMidnight) {
  FollowingRun run;
  const std::string dayBefore = SampleLog({"12-12-26", "12-13-26"}, 3);
  const std::string newDay = SampleLog({"12-14-26"}, 4);
  run.board.WriteFile("ACTIVITY.LOG", dayBefore);
  run.board.clock.SetTimeOfDay(23 * 3600 + 59 * 60 + 59.5);
  run.Run(kSameDay, std::nullopt,
          {[&] {
             EXPECT_EQ(run.board.ReadFile("TODAY.BBS"),
                       SingleRunBulletin(kSameDay, dayBefore, kDay));
             // Half a second before midnight, the run looks again just after it.
             EXPECT_LE(run.timeouts.back(), std::chrono::milliseconds(600));
             run.board.clock.SetToday({2026, 12, 14});
             run.board.clock.SetTimeOfDay(0.1);
           },
           [&] {
             EXPECT_EQ(run.board.ReadFile("TODAY.BBS"),
                       SingleRunBulletin(kSameDay, dayBefore, {2026, 12, 14}));
             run.board.files.AppendToFile(kLogPath, newDay);
           },
           [&] {
             EXPECT_EQ(run.board.ReadFile("TODAY.BBS"),
                       SingleRunBulletin(kSameDay, dayBefore + newDay, {2026, 12, 14}));
           }});
  EXPECT_EQ(run.Writes(), 3);
}

// The previous-day program writes yesterday's bulletin when it starts and the finished day's
// once just after midnight; the new day's calls do not make it write again.
TEST(Follow, ThePreviousDayProgramWritesTheFinishedDayOnce) {
  FollowingRun run;
  const std::string twoDays = SampleLog({"12-12-26", "12-13-26"}, 5);
  const std::size_t half = twoDays.find("12-13-26");
  const std::string nextDay = SampleLog({"12-14-26"}, 6);
  run.board.WriteFile("ACTIVITY.LOG", twoDays.substr(0, half));
  run.Run(kSortedPreviousDay, std::nullopt,
          {[&] {
             EXPECT_EQ(run.Writes(), 1);
             EXPECT_EQ(
                 run.board.ReadFile("TODAY.BBS"),
                 SingleRunBulletin(kSortedPreviousDay, twoDays.substr(0, half), {2026, 12, 12}));
             run.board.files.AppendToFile(kLogPath, twoDays.substr(half));
           },
           [&] {
             EXPECT_EQ(run.Writes(), 1);
             run.board.clock.SetToday({2026, 12, 14});
             run.board.clock.SetTimeOfDay(1);
           },
           [&] {
             EXPECT_EQ(run.Writes(), 2);
             EXPECT_EQ(run.board.ReadFile("TODAY.BBS"),
                       SingleRunBulletin(kSortedPreviousDay, twoDays, {2026, 12, 13}));
             run.board.files.AppendToFile(kLogPath, nextDay);
           },
           [&] { EXPECT_EQ(run.Writes(), 2); }});
}

// A failed write is reported and leaves the old bulletin; the next change of the log writes it.
TEST(Follow, AFailedWriteIsTriedAgainAtTheNextChange) {
  FollowingRun run;
  const std::string log = SampleLog({"12-13-26"}, 9);
  const std::size_t half = log.size() / 2;
  const std::size_t nextLineEnd = log.find("\r\n", half) + 2;
  run.board.WriteFile("ACTIVITY.LOG", log.substr(0, half));
  bool failWrites = false;
  FaultyFileSystem files(run.board.files, [&](int, FileOperation operation) {
    return failWrites && operation == FileOperation::Write
               ? std::make_error_code(std::errc::no_space_on_device)
               : std::error_code();
  });
  std::string before;
  run.Run(
      kSameDay, kDay,
      {[&] {
         before = run.board.ReadFile("TODAY.BBS");
         failWrites = true;
         run.board.files.AppendToFile(kLogPath, log.substr(half, nextLineEnd - half));
       },
       [&] {
         EXPECT_EQ(run.board.ReadFile("TODAY.BBS"), before);
         failWrites = false;
         run.board.files.AppendToFile(kLogPath, log.substr(nextLineEnd));
       },
       [&] { EXPECT_EQ(run.board.ReadFile("TODAY.BBS"), SingleRunBulletin(kSameDay, log, kDay)); }},
      &files);
  EXPECT_EQ(run.reports.faults, std::vector<std::string>{"Disk full close TODAY.BBS"});
  EXPECT_EQ(run.board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "TODAY.BBS"}));
}

// A log nobody may read fails at every look; the sysop hears of it once, and again only after
// it went away and came back.
TEST(Follow, AFaultThatStaysIsToldOnce) {
  FollowingRun run;
  run.board.WriteFile("ACTIVITY.LOG", SampleLog({"12-13-26"}, 11));
  bool refused = true;
  FaultyFileSystem files(run.board.files, [&](int, FileOperation operation) {
    return refused && operation == FileOperation::OpenInput
               ? std::make_error_code(std::errc::permission_denied)
               : std::error_code();
  });
  const auto look = [] {};
  run.Run(kSameDay, kDay, {look, look, [&] { refused = false; }, [&] { refused = true; }, look},
          &files);
  EXPECT_EQ(run.reports.faults, (std::vector<std::string>{"Permission denied open ACTIVITY.LOG",
                                                          "Permission denied open ACTIVITY.LOG"}));
}

// On the terminal the status screen stays: the status says when the bulletin was written, the
// bottom line the day's calls and minutes; a transcript gets one line of both.
TEST(Follow, TheScreenSaysWhenTheBulletinWasWritten) {
  FollowingRun run;
  run.board.clock.SetTimeOfDay(7 * 3600 + 42 * 60 + 10);
  run.board.WriteFile("ACTIVITY.LOG",
                      LogOf({"------------------------------",
                             "07:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-13-26",
                             "07:23 Signed off. Logged: 18 with 1 call"}));
  const auto framedRow = [](const std::string& inner) {
    return " \xBA" + inner + std::string(76 - inner.size(), ' ') + "\xBA ";
  };
  run.Run(kSameDay, kDay, {[&] {
            const Screen& screen = run.board.display.presented.back();
            EXPECT_EQ(screen.RowText(3), framedRow(" Suncourse 4.0 - Wildcat! Log Scanner  \xB3 "
                                                   "Status: Written 07:42:10"));
            EXPECT_EQ(screen.RowText(22), framedRow("1 call, 18 minutes used"));
          }});
  std::vector<std::string> statuses;
  for (const auto& [kind, text] : run.board.display.notes) {
    if (kind == NoteKind::Status) statuses.push_back(text);
  }
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Checking for ACTIVITY.LOG", "Parsing LOG for 12-13-26",
                                      "TODAY.BBS written: 1 call, 07:42:10"}));
}

TEST(Follow, AMissingLogIsWaitedFor) {
  FollowingRun run;
  const std::string log = SampleLog({"12-13-26"}, 10);
  run.Run(kSameDay, kDay,
          {[&] {
             EXPECT_FALSE(run.board.Exists("TODAY.BBS"));
             run.board.WriteFile("ACTIVITY.LOG", log);
           },
           [&] {
             EXPECT_EQ(run.board.ReadFile("TODAY.BBS"), SingleRunBulletin(kSameDay, log, kDay));
           }});
  EXPECT_EQ(run.reports.faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace vesperton
