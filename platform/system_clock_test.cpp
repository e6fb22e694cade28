#include "platform/system_clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace vesperton {
namespace {

// Runs a test in a time zone far from UTC, so that reading UTC instead of local time shows.
class SystemClockTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    setenv("TZ", "XST-5:30", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> savedTz_;
};

long LocalSecondOfDay(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

// A reading across midnight is taken again: the next one cannot cross it too.
TEST_F(SystemClockTest, TimeOfDayIsLocal) {
  float seconds = 0;
  long first = 0;
  long last = 0;
  do {
    const std::time_t before = std::time(nullptr);
    seconds = SystemClock().SecondsSinceMidnight();
    const std::time_t after = std::time(nullptr);
    first = LocalSecondOfDay(before);
    last = LocalSecondOfDay(after);
  } while (last < first);
  // One second of slack each side: time() may lag the fine clock by a tick.
  EXPECT_GE(seconds, static_cast<float>(first - 1));
  EXPECT_LT(seconds, static_cast<float>(last + 2));
}

TEST_F(SystemClockTest, TodayIsLocalDate) {
  CalendarDate today{};
  std::tm first{};
  std::tm last{};
  do {
    const std::time_t before = std::time(nullptr);
    today = SystemClock().Today();
    const std::time_t after = std::time(nullptr);
    localtime_r(&before, &first);
    localtime_r(&after, &last);
  } while (first.tm_mday != last.tm_mday);
  EXPECT_EQ(today.year, first.tm_year + 1900);
  EXPECT_EQ(today.month, first.tm_mon + 1);
  EXPECT_EQ(today.day, first.tm_mday);
}

}  // namespace
}  // namespace vesperton
