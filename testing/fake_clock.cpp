#include "testing/fake_clock.h"

#include <cmath>

namespace vesperton {

namespace {
constexpr double kSecondsPerDay = 86400.0;
// In steps of the granularity: absorbs the error of summed sleeps, so that a hundred sleeps of
// 0.01 read as a whole second rather than 0.99.
constexpr double kRoundingSlack = 1e-6;
}  // namespace

FakeClock::FakeClock(double secondsSinceMidnight, CalendarDate today)
    : today_(today), timeOfDay_(secondsSinceMidnight) {}

float FakeClock::SecondsSinceMidnight() {
  double reported = timeOfDay_;
  if (granularity_ > 0.0) {
    reported = std::floor(timeOfDay_ / granularity_ + kRoundingSlack) * granularity_;
  }
  const float seconds = static_cast<float>(reported);
  // A time a hair before midnight must not read as 86400 in single precision.
  return seconds >= static_cast<float>(kSecondsPerDay) ? 0.0f : seconds;
}

void FakeClock::Sleep(double seconds) {
  if (seconds <= 0.0) return;
  totalSlept_ += seconds;
  timeOfDay_ = std::fmod(timeOfDay_ + seconds, kSecondsPerDay);
}

}  // namespace vesperton
