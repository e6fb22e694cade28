#include <windows.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "base/stop_request.h"
#include "gtest/gtest.h"
#include "platform/stop_signal_windows.h"
#include "platform/system_clock.h"

namespace vesperton {
namespace {

// Local time from the file-time clock and the time zone, not from GetLocalTime: another road
// to the same answer.
SYSTEMTIME LocalNow() {
  FILETIME utc{};
  GetSystemTimeAsFileTime(&utc);
  FILETIME local{};
  FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME time{};
  FileTimeToSystemTime(&local, &time);
  return time;
}

// A reading across midnight is taken again: the next one cannot cross it too.
TEST(SystemClockWindowsTest, DateAndTimeOfDayAreLocal) {
  SYSTEMTIME before{};
  SYSTEMTIME after{};
  CalendarDate today{};
  float seconds = 0;
  do {
    before = LocalNow();
    today = SystemClock().Today();
    seconds = SystemClock().SecondsSinceMidnight();
    after = LocalNow();
  } while (before.wDay != after.wDay);
  EXPECT_EQ(today.year, before.wYear);
  EXPECT_EQ(today.month, before.wMonth);
  EXPECT_EQ(today.day, before.wDay);
  const float first =
      static_cast<float>(before.wHour * 3600 + before.wMinute * 60 + before.wSecond);
  const float last = static_cast<float>(after.wHour * 3600 + after.wMinute * 60 + after.wSecond);
  EXPECT_GE(seconds, first);
  EXPECT_LT(seconds, last + 1.0f);
}

// Ctrl-C comes on a thread of its own while the program sleeps through a pause: the sleep
// must end at once, so that the run can stop.
TEST(SystemClockWindowsTest, ControlCEndsASleepAndAsksForAStop) {
  ResetEvent(StopEvent());
  RequestStop(0);
  std::thread control([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    OnConsoleControl(CTRL_C_EVENT);
  });
  const auto start = std::chrono::steady_clock::now();
  SystemClock().Sleep(30.0);
  const auto slept = std::chrono::steady_clock::now() - start;
  control.join();
  EXPECT_LT(slept, std::chrono::seconds(10));
  EXPECT_EQ(PendingStopSignal(), SIGINT);
  ResetEvent(StopEvent());
  RequestStop(0);
}

TEST(SystemClockWindowsTest, SleepWithoutAStopLastsItsTime) {
  ResetEvent(StopEvent());
  const auto start = std::chrono::steady_clock::now();
  SystemClock().Sleep(0.2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
}

}  // namespace
}  // namespace vesperton
