/*
 * Checks Pause against a FakeClock whose time of day and total sleep the tests read back: exact
 * clocks and clocks stepping by 0.01, crossing midnight, zero and negative pauses, and stop
 * signals raised before or during the pause. TearDown clears the stop request so a signal left by
 * one test does not cut short the next test's pauses.
 */
#include "console/pause.h"

#include <csignal>

#include "base/stop_request.h"
#include "gtest/gtest.h"
#include "testing/fake_clock.h"

namespace vesperton {
namespace {

class PauseTest : public testing::Test {
 protected:
  void TearDown() override { RequestStop(0); }
};

TEST_F(PauseTest, WaitsGivenSecondsWithoutOverrunning) {
  struct Case {
    double start;
    double granularity;
  };
  const Case cases[] = {{100.0, 0.0}, {100.0, 0.01}, {100.004, 0.01}, {43210.5, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " granularity " << c.granularity);
    FakeClock clock(c.start);
    clock.SetGranularity(c.granularity);
    Pause(clock, 2);
    EXPECT_GE(clock.timeOfDay(), c.start + 2.0 - 0.01);
    // The end may fall one 0.01 clock step short and up to 0.06 past, a little more than one 0.05
    // sleep step.
    EXPECT_LE(clock.timeOfDay(), c.start + 2.0 + 0.06);
  }
}

TEST_F(PauseTest, ExactClockEndsAtOrAfterTheEnd) {
  FakeClock clock(100.0);
  Pause(clock, 2);
  EXPECT_GE(clock.SecondsSinceMidnight(), 102.0f);
  EXPECT_LT(clock.timeOfDay(), 102.06);
}

TEST_F(PauseTest, CrossesMidnight) {
  FakeClock clock(86398.0);
  clock.SetGranularity(0.01);
  Pause(clock, 5);
  // 86398 plus 5 is 86403, which is 3 seconds after midnight; the total sleep must still come to
  // about 5, so the midnight wait neither adds nor loses time.
  EXPECT_GE(clock.SecondsSinceMidnight(), 3.0f);
  EXPECT_LT(clock.timeOfDay(), 3.06);
  EXPECT_NEAR(clock.totalSlept(), 5.0, 0.06);
}

TEST_F(PauseTest, ZeroPauseInLastTenthOfDayWaitsForMidnight) {
  // 86399.95 is past 86399.9, so even a zero pause first waits for midnight.
  FakeClock clock(86399.95);
  Pause(clock, 0);
  EXPECT_GT(clock.totalSlept(), 0.0);
  EXPECT_LE(clock.SecondsSinceMidnight(), 1.0f);
}

TEST_F(PauseTest, NonPositivePauseReturnsAtOnce) {
  for (int seconds : {0, -1, -86400}) {
    SCOPED_TRACE(seconds);
    FakeClock clock(500.0);
    Pause(clock, seconds);
    EXPECT_EQ(clock.totalSlept(), 0.0);
  }
}

TEST_F(PauseTest, PendingStopSignalReturnsAtOnce) {
  RequestStop(SIGINT);
  FakeClock clock(100.0);
  Pause(clock, 30);
  EXPECT_EQ(clock.totalSlept(), 0.0);
  // The pending signal also returns before any wait for midnight begins.
  FakeClock nearMidnight(86399.5);
  Pause(nearMidnight, 10);
  EXPECT_EQ(nearMidnight.totalSlept(), 0.0);
}

// Raises the stop flag on the n-th sleep, as a signal arriving mid-pause would.
class StoppingClock : public FakeClock {
 public:
  StoppingClock(double start, int stopOnSleep) : FakeClock(start), sleepsLeft_(stopOnSleep) {}
  void Sleep(double seconds) override {
    FakeClock::Sleep(seconds);
    // The count falls once per sleep, so the flag rises right after the stopOnSleep-th sleep.
    if (--sleepsLeft_ == 0) RequestStop(SIGTERM);
  }

 private:
  int sleepsLeft_;
};

TEST_F(PauseTest, StopSignalDuringPauseEndsIt) {
  struct Case {
    double start;
    int seconds;
  };
  const Case cases[] = {{100.0, 30}, {86390.0, 30}};  // before and while waiting for midnight
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Cleared for each case, since the previous case left the flag raised.
    RequestStop(0);
    StoppingClock clock(c.start, 3);
    Pause(clock, c.seconds);
    // No sleep step is longer than 0.05 seconds, so stopping on the third sleep bounds the total
    // at 0.15.
    EXPECT_LE(clock.totalSlept(), 3 * 0.05 + 1e-6);
  }
}

}  // namespace
}  // namespace vesperton
