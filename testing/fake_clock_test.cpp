/*
 * Checks FakeClock: sleeps add up and wrap at midnight, the date never moves, and reported time
 * rounds down to the granularity.
 */
#include "testing/fake_clock.h"

#include "gtest/gtest.h"

namespace vesperton {
namespace {

TEST(FakeClockTest, SleepAdvancesTimeAndAddsUp) {
  FakeClock clock(100.0);
  clock.Sleep(1.5);
  clock.Sleep(0.25);
  // Negative and zero sleeps change neither the time nor the total.
  clock.Sleep(-3.0);
  clock.Sleep(0.0);
  EXPECT_DOUBLE_EQ(clock.timeOfDay(), 101.75);
  EXPECT_FLOAT_EQ(clock.SecondsSinceMidnight(), 101.75f);
  EXPECT_DOUBLE_EQ(clock.totalSlept(), 1.75);
}

TEST(FakeClockTest, SleepWrapsAtMidnight) {
  FakeClock clock(86399.0);
  clock.Sleep(3.5);
  // 86399 + 3.5 = 86402.5, less one day is 2.5.
  EXPECT_DOUBLE_EQ(clock.timeOfDay(), 2.5);
  EXPECT_DOUBLE_EQ(clock.totalSlept(), 3.5);
}

TEST(FakeClockTest, HairBeforeMidnightReadsAsMidnight) {
  FakeClock clock(86399.999999);
  // 86399.999999 becomes 86400 in float, which reads as 0.
  EXPECT_EQ(clock.SecondsSinceMidnight(), 0.0f);
}

TEST(FakeClockTest, GranularityRoundsDown) {
  struct Case {
    double time;
    float reported;
  };
  // At 0.01, 100.009 is 10000.9 steps, floored to 100.00; 59.999 is 5999.9, floored to 59.99.
  const Case cases[] = {{100.009, 100.0f}, {100.019, 100.01f}, {59.999, 59.99f}, {7.0, 7.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    FakeClock clock(c.time);
    clock.SetGranularity(0.01);
    EXPECT_FLOAT_EQ(clock.SecondsSinceMidnight(), c.reported);
  }
}

TEST(FakeClockTest, SummedSleepsReachWholeStep) {
  FakeClock clock(0.0);
  clock.SetGranularity(0.01);
  for (int i = 0; i < 100; ++i) clock.Sleep(0.01);
  // The summed sleeps need not land exactly on 1.0; the slack keeps a hair short from reading
  // 0.99.
  EXPECT_FLOAT_EQ(clock.SecondsSinceMidnight(), 1.0f);
}

TEST(FakeClockTest, DateIsWhatWasSet) {
  FakeClock clock(0.0, CalendarDate{1994, 3, 17});
  EXPECT_EQ(clock.Today().year, 1994);
  clock.SetToday(CalendarDate{2001, 12, 31});
  clock.Sleep(86400.0);
  const CalendarDate today = clock.Today();
  EXPECT_EQ(today.year, 2001);
  EXPECT_EQ(today.month, 12);
  EXPECT_EQ(today.day, 31);
}

}  // namespace
}  // namespace vesperton
