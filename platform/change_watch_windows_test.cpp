/*
 * Tests of the Windows change watch, each timing one wait on the watched log with TimeOfWait while
 * a Later helper changes the directory on another thread. Waits must end soon after the log itself
 * changes, must not end for changes to other files beside it, and end within about a second even
 * when nothing happens. Ctrl-C must end them at once, both when the system notifies of changes and
 * when the watch looks every second. Stop state is cleared around every test so that a Ctrl-C
 * raised in one cannot end the waits of the next.
 */
#include <windows.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/stop_request.h"
#include "gtest/gtest.h"
#include "platform/change_watch.h"
#include "platform/stop_signal_windows.h"
#include "testing/change_watch_checks.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Every wait ends within a second by itself: a wake-up that was missed shows only as a wait of
// that whole second, so a wait that should end at once must end well before it.
constexpr milliseconds kWellBeforeASecond(800);

// Counts only kernel and user time of the calling thread, so time spent blocked in a wait adds
// nothing. The two FILETIME halves join into one count of 100 ns ticks, 10,000 to a millisecond:
// 25,000,000 ticks give 2500 ms.
milliseconds ThreadProcessorTime() {
  FILETIME created{};
  FILETIME ended{};
  FILETIME kernel{};
  FILETIME user{};
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  };
  return milliseconds((ticks(kernel) + ticks(user)) / 10'000);  // 100 ns ticks
}

class ChangeWatchWindowsTest : public testing::Test {
 protected:
  void SetUp() override { ClearStop(); }
  void TearDown() override { ClearStop(); }
  // Clears both the stop event and the requested stop, which a Ctrl-C test leaves set.
  static void ClearStop() {
    ResetEvent(StopEvent());
    RequestStop(0);
  }

  std::string PathOf(const std::string& name) const { return (scratch_.path() / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  void Append(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary | std::ios::app) << bytes;
  }

  // Must stay declared before log_, whose initialiser calls PathOf and so reads scratch_.
  const ScratchDirectory scratch_{"change_watch_"};
  const std::string log_ = PathOf("ACTIVITY.LOG");
};

TEST_F(ChangeWatchWindowsTest, WaitEndsSoonAfterTheFileChanges) {
  const std::string line = "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91\r\n";
  // The host keeps its log open and writes to it.
  HANDLE host = INVALID_HANDLE_VALUE;
  // before runs ahead of creating the watch; during runs 100 ms into the wait, on Later's thread.
  const struct {
    const char* change;
    std::function<void()> before;  // before the watch begins
    std::function<void()> during;  // while it waits
  } cases[] = {
      {"appended to", [&] { Write("ACTIVITY.LOG", line); }, [&] { Append("ACTIVITY.LOG", line); }},
      {"written to by a writer that holds it open",
       [&] {
         // The handle stays open across the wait and takes the write in during, so the change
         // comes without the writer ever closing the file.
         host = CreateFileA(log_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(host, INVALID_HANDLE_VALUE);
       },
       [&] {
         DWORD written = 0;
         WriteFile(host, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
       }},
      {"created", [] {}, [&] { Write("ACTIVITY.LOG", line); }},
      {"replaced by a rename",
       [&] {
         Write("ACTIVITY.LOG", line);
         Write("NEW.LOG", line + line);
       },
       [&] { MoveFileExA(PathOf("NEW.LOG").c_str(), log_.c_str(), MOVEFILE_REPLACE_EXISTING); }},
      {"renamed away", [&] { Write("ACTIVITY.LOG", line); },
       [&] { MoveFileExA(log_.c_str(), PathOf("OLD.LOG").c_str(), 0); }},
      {"deleted", [&] { Write("ACTIVITY.LOG", line); }, [&] { DeleteFileA(log_.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // The entries are gathered before any is removed, so the directory is not changed while it is
    // being iterated; earlier cases leave files such as OLD.LOG.
    const std::vector<fs::path> previous(fs::directory_iterator(scratch_.path()), {});
    for (const fs::path& entry : previous) fs::remove_all(entry);
    c.before();
    std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log_);
    {
      // The inner scope ends Later before the handle that during may write through is closed.
      Later later(milliseconds(100), c.during);
      // The 30 second limit is only a bound; the case passes only if the wait ends under 800 ms.
      EXPECT_LT(TimeOfWait(*watch, seconds(30)), kWellBeforeASecond);
    }
    // std::exchange puts host back to invalid, so cases that never open it close nothing.
    if (host != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(host, INVALID_HANDLE_VALUE));
  }
}

// This very program writes its bulletin beside the log, through a temporary file.
TEST_F(ChangeWatchWindowsTest, ChangesToOtherFilesOfTheDirectoryDoNotEndAWait) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log_);
  // Five rounds 40 ms apart, about 200 ms in all, fall inside the 300 ms wait: a bulletin written
  // through a temporary file and renamed, and an append to a file whose name only extends the
  // log's.
  Later later(milliseconds(0), [&] {
    for (int i = 0; i < 5; ++i) {
      Write(".TODAY.BBS.a1b2c3", "bulletin " + std::to_string(i));
      MoveFileExA(PathOf(".TODAY.BBS.a1b2c3").c_str(), PathOf("TODAY.BBS").c_str(),
                  MOVEFILE_REPLACE_EXISTING);
      Append("ACTIVITY.LOGX", "x");
      std::this_thread::sleep_for(milliseconds(40));
    }
    DeleteFileA(PathOf("TODAY.BBS").c_str());
  });
  const milliseconds waited = TimeOfWait(*watch, milliseconds(300));
  // 290 ms leaves room for timer slack; 5 seconds catches a wait that never ends by itself.
  EXPECT_GE(waited, milliseconds(290));
  EXPECT_LT(waited, seconds(5));
}

TEST_F(ChangeWatchWindowsTest, WaitLastsAtMostASecondNotifiedOrNot) {
  Write("ACTIVITY.LOG", "log\r\n");
  for (const bool useNotification : {true, false}) {
    SCOPED_TRACE(useNotification);
    std::unique_ptr<ChangeWatch> watch = TEST_NewChangeWatch(log_, useNotification);
    // Asked for 60 seconds, a wait must still end under 3, since each wait ends within a second by
    // itself.
    EXPECT_LT(TimeOfWait(*watch, seconds(60)), seconds(3));
  }
}

// Each test twice: told of changes by the system, and looking every second.
class ChangeWatchWindowsWaysTest : public ChangeWatchWindowsTest,
                                   public testing::WithParamInterface<bool> {
 protected:
  std::unique_ptr<ChangeWatch> NewWatch() const { return TEST_NewChangeWatch(log_, GetParam()); }
};

// Ctrl-C comes on a thread of its own.
TEST_P(ChangeWatchWindowsWaysTest, ControlCEndsAWait) {
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  // Called from another thread, as the console calls its control handler.
  Later later(milliseconds(100), [] { OnConsoleControl(CTRL_C_EVENT); });
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), kWellBeforeASecond);
  // The wait's end leaves the Ctrl-C recorded as a pending SIGINT.
  EXPECT_EQ(PendingStopSignal(), SIGINT);
}

TEST_P(ChangeWatchWindowsWaysTest, ControlCJustBeforeAWaitEndsIt) {
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  // A stop raised before the wait begins must not be missed by it.
  OnConsoleControl(CTRL_C_EVENT);
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), kWellBeforeASecond);
}

// Against a wait that looks again and again: an idle wait of a second costs next to nothing.
TEST_P(ChangeWatchWindowsWaysTest, IdleWaitUsesNoProcessorTime) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  const milliseconds before = ThreadProcessorTime();
  const milliseconds waited = TimeOfWait(*watch, milliseconds(1000));
  const milliseconds used = ThreadProcessorTime() - before;
  EXPECT_GE(waited, milliseconds(990));
  // 50 ms of processor time for a second of waiting.
  EXPECT_LT(used, milliseconds(50));
}

// The parameter true names the notified way, false the polling one.
INSTANTIATE_TEST_SUITE_P(NotifiedAndPolling, ChangeWatchWindowsWaysTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& way) {
                           return way.param ? "Notified" : "Polling";
                         });

}  // namespace
}  // namespace vesperton
