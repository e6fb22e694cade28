#ifndef VESPERTON_TESTING_FAKE_CLOCK_H_
#define VESPERTON_TESTING_FAKE_CLOCK_H_

#include "base/clock.h"

namespace vesperton {

// A clock for tests: the date and time of day are whatever was set, and time passes only when
// the program sleeps. Sleeping past midnight wraps the time of day (the date stays).
class FakeClock : public Clock {
 public:
  explicit FakeClock(double secondsSinceMidnight = 0.0, CalendarDate today = {});

  CalendarDate Today() override { return today_; }
  // The time of day, rounded down to the granularity when one is set.
  float SecondsSinceMidnight() override;
  // Advances the time of day by `seconds` (nothing for zero or less).
  void Sleep(double seconds) override;

  void SetToday(CalendarDate today) { today_ = today; }
  // REQUIRES: 0 <= seconds < 86400.
  void SetTimeOfDay(double seconds) { timeOfDay_ = seconds; }
  // Report the time only in steps of `seconds` (0.01 as a real clock does); 0 for exact.
  void SetGranularity(double seconds) { granularity_ = seconds; }

  // The exact time of day.
  double timeOfDay() const { return timeOfDay_; }
  // All sleeping so far, in seconds.
  double totalSlept() const { return totalSlept_; }

 private:
  CalendarDate today_;
  double timeOfDay_;
  double granularity_ = 0.0;
  double totalSlept_ = 0.0;
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_FAKE_CLOCK_H_
