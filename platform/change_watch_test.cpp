#include "platform/change_watch.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/stop_request.h"
#include "platform/stop_signal.h"
#include "testing/change_watch_checks.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Bounds for a wait that should end at once: far above any delay of a loaded machine, far below
// the wait's own timeout, so that only a wait that missed its wake-up goes past them.
constexpr auto kHang = seconds(5);

// The stop signals handled as the programs handle them, for the length of a test.
class ProgramSignalHandlers {
 public:
  ProgramSignalHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], nullptr, &saved_[i]);
    InstallStopSignalHandlers();
    RequestStop(0);
  }
  ~ProgramSignalHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], &saved_[i], nullptr);
    RequestStop(0);
  }
  ProgramSignalHandlers(const ProgramSignalHandlers&) = delete;
  ProgramSignalHandlers& operator=(const ProgramSignalHandlers&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction saved_[std::size(kSignals)]{};
};

milliseconds ThreadProcessorTime() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return std::chrono::duration_cast<milliseconds>(seconds(used.tv_sec) +
                                                  std::chrono::nanoseconds(used.tv_nsec));
}

class ChangeWatchTest : public testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return dir_ + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  void Append(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary | std::ios::app) << bytes;
  }

  const ScratchDirectory scratch_{"change_watch_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string() + "/";
  const std::string log_ = PathOf("ACTIVITY.LOG");
};

TEST_F(ChangeWatchTest, WaitEndsSoonAfterTheFileChanges) {
  const std::string line = "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91\r\n";
  const struct {
    const char* change;
    std::function<void()> before;  // before the watch begins
    std::function<void()> during;  // while it waits
  } cases[] = {
      {"appended to", [&] { Write("ACTIVITY.LOG", line); }, [&] { Append("ACTIVITY.LOG", line); }},
      {"created", [] {}, [&] { Write("ACTIVITY.LOG", line); }},
      {"replaced by a rename",
       [&] {
         Write("ACTIVITY.LOG", line);
         Write("NEW.LOG", line + line);
       },
       [&] { fs::rename(PathOf("NEW.LOG"), log_); }},
      {"renamed away", [&] { Write("ACTIVITY.LOG", line); },
       [&] { fs::rename(log_, PathOf("OLD.LOG")); }},
      {"deleted", [&] { Write("ACTIVITY.LOG", line); }, [&] { fs::remove(log_); }},
      // DOS names: the log's name in other letters is the same log.
      {"appended to, named in lower case", [&] { Write("activity.log", line); },
       [&] { Append("activity.log", line); }},
      // The link's directory hears nothing of writes to where the link leads.
      {"appended to through a symbolic link",
       [&] {
         fs::create_directory(PathOf("real"));
         Write("real/HOST.LOG", line);
         fs::create_symlink(PathOf("real/HOST.LOG"), log_);
       },
       [&] { Append("real/HOST.LOG", line); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const std::vector<fs::path> previous(fs::directory_iterator(scratch_.path()), {});
    for (const fs::path& entry : previous) fs::remove_all(entry);
    c.before();
    std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log_);
    Later later(milliseconds(100), c.during);
    EXPECT_LT(TimeOfWait(*watch, seconds(30)), kHang);
  }
}

// The file a link leads to is replaced where the link's directory cannot see it: the watch
// moves on to the new file, and the old one (still open, as a writer may hold it) no longer
// counts.
TEST_F(ChangeWatchTest, FileBehindALinkIsWatchedAgainOnceReplaced) {
  fs::create_directory(PathOf("real"));
  Write("real/HOST.LOG", "old\r\n");
  fs::create_symlink(PathOf("real/HOST.LOG"), log_);
  std::ifstream heldOpen(PathOf("real/HOST.LOG"));
  std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log_);
  {
    Write("real/NEW.LOG", "new\r\n");
    Later later(milliseconds(100),
                [&] { fs::rename(PathOf("real/NEW.LOG"), PathOf("real/HOST.LOG")); });
    EXPECT_LT(TimeOfWait(*watch, seconds(30)), kHang);
  }
  Later later(milliseconds(100), [&] { Append("real/HOST.LOG", "more\r\n"); });
  EXPECT_LT(TimeOfWait(*watch, seconds(30)), kHang);
}

// This very program writes its bulletin beside the log, through a temporary file.
TEST_F(ChangeWatchTest, ChangesToOtherFilesOfTheDirectoryDoNotEndAWait) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log_);
  Later later(milliseconds(0), [&] {
    for (int i = 0; i < 5; ++i) {
      Write(".TODAY.BBS.a1b2c3", "bulletin " + std::to_string(i));
      fs::rename(PathOf(".TODAY.BBS.a1b2c3"), PathOf("TODAY.BBS"));
      Append("ACTIVITY.LOGX", "x");
      std::this_thread::sleep_for(milliseconds(40));
    }
    fs::remove(PathOf("TODAY.BBS"));
  });
  const milliseconds waited = TimeOfWait(*watch, milliseconds(300));
  EXPECT_GE(waited, milliseconds(290));
  EXPECT_LT(waited, kHang);
}

// Once the log's directory is there, the watch is told of changes rather than looking every
// second.
TEST_F(ChangeWatchTest, DirectoryMadeLaterIsWatchedOnceItIsThere) {
  const std::string log = PathOf("BBS/ACTIVITY.LOG");
  std::unique_ptr<ChangeWatch> watch = NewChangeWatch(log);
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), milliseconds(3000));

  fs::create_directory(PathOf("BBS"));
  EXPECT_GE(TimeOfWait(*watch, milliseconds(1500)), milliseconds(1490));
  Later later(milliseconds(100), [&] { Write("BBS/ACTIVITY.LOG", "log\r\n"); });
  EXPECT_LT(TimeOfWait(*watch, seconds(30)), kHang);
}

TEST_F(ChangeWatchTest, WithoutNotificationAWaitLastsAtMostASecond) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = TEST_NewChangeWatch(log_, false);
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), milliseconds(3000));
  // A shorter timeout is kept as it is.
  const milliseconds waited = TimeOfWait(*watch, milliseconds(200));
  EXPECT_GE(waited, milliseconds(190));
  EXPECT_LT(waited, kHang);
}

// Each test twice: told of changes by the system, and looking every second.
class ChangeWatchWaysTest : public ChangeWatchTest, public testing::WithParamInterface<bool> {
 protected:
  std::unique_ptr<ChangeWatch> NewWatch() const { return TEST_NewChangeWatch(log_, GetParam()); }
  // The slow poll ends every wait within a second by itself: there a stop signal that was lost
  // shows only as a wait of that whole second.
  milliseconds StopBound() const { return GetParam() ? kHang : milliseconds(800); }
};

TEST_P(ChangeWatchWaysTest, StopSignalEndsAWait) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  ProgramSignalHandlers handlers;
  const pthread_t waiter = pthread_self();
  Later later(milliseconds(100), [waiter] { pthread_kill(waiter, SIGTERM); });
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), StopBound());
  EXPECT_EQ(PendingStopSignal(), SIGTERM);
}

TEST_P(ChangeWatchWaysTest, StopSignalJustBeforeAWaitEndsIt) {
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  ProgramSignalHandlers handlers;
  raise(SIGHUP);
  ASSERT_EQ(PendingStopSignal(), SIGHUP);
  EXPECT_LT(TimeOfWait(*watch, seconds(60)), StopBound());
}

// The signal comes at many moments around the start of the wait, among them the one between
// the wait's look at the stop request and its sleep, where a signal must not be lost. Both
// threads spin rather than sleep: a sleep's own latency would hide those first microseconds.
TEST_P(ChangeWatchWaysTest, StopSignalAtAnyMomentEndsAWait) {
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  ProgramSignalHandlers handlers;
  const pthread_t waiter = pthread_self();
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    RequestStop(0);
    std::atomic<bool> ready = false;
    std::atomic<bool> go = false;
    std::thread signaller = ThreadsWithoutStopSignals().StartThread([waiter, round, &ready, &go] {
      ready = true;
      while (!go) {
      }
      const auto until = steady_clock::now() + std::chrono::nanoseconds(round % 200 * 25);
      while (steady_clock::now() < until) {
      }
      pthread_kill(waiter, SIGINT);
    });
    while (!ready) std::this_thread::yield();
    go = true;
    const milliseconds waited = TimeOfWait(*watch, seconds(60));
    signaller.join();
    ASSERT_LT(waited, StopBound());
  }
}

// Against a wait that looks again and again: an idle wait of a second costs next to nothing.
TEST_P(ChangeWatchWaysTest, IdleWaitUsesNoProcessorTime) {
  Write("ACTIVITY.LOG", "log\r\n");
  std::unique_ptr<ChangeWatch> watch = NewWatch();
  const milliseconds before = ThreadProcessorTime();
  const milliseconds waited = TimeOfWait(*watch, milliseconds(1000));
  const milliseconds used = ThreadProcessorTime() - before;
  EXPECT_GE(waited, milliseconds(990));
  EXPECT_LT(used, milliseconds(50));
}

INSTANTIATE_TEST_SUITE_P(NotifiedAndPolling, ChangeWatchWaysTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& way) {
                           return way.param ? "Notified" : "Polling";
                         });

}  // namespace
}  // namespace vesperton
