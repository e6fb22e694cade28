#include "console/pause.h"

#include <algorithm>

#include "base/stop_request.h"

namespace vesperton {

namespace {

constexpr float kSecondsPerDay = 86400.0f;
// Later than this the end of a pause is taken to be tomorrow.
constexpr float kLastMomentOfDay = 86399.9f;
// Once the time of day reads this little, midnight has passed.
constexpr float kJustAfterMidnight = 1.0f;
// Short steps keep the pause from overrunning; the clock shows no finer step than a hundredth.
constexpr float kLongestStep = 0.05f;
constexpr float kShortestStep = 0.01f;

void SleepStep(Clock& clock, float remaining) {
  clock.Sleep(std::clamp(remaining, kShortestStep, kLongestStep));
}

// False when a stop signal cut the wait short.
bool WaitForMidnight(Clock& clock) {
  while (PendingStopSignal() == 0) {
    const float now = clock.SecondsSinceMidnight();
    if (now <= kJustAfterMidnight) return true;
    SleepStep(clock, kSecondsPerDay - now);
  }
  return false;
}

void WaitUntil(Clock& clock, float end) {
  while (PendingStopSignal() == 0) {
    const float now = clock.SecondsSinceMidnight();
    if (now >= end) return;
    SleepStep(clock, end - now);
  }
}

}  // namespace

void Pause(Clock& clock, int seconds) {
  if (PendingStopSignal() != 0) return;
  float end = clock.SecondsSinceMidnight() + static_cast<float>(seconds);
  if (end > kLastMomentOfDay) {
    end -= kSecondsPerDay;
    if (!WaitForMidnight(clock)) return;
  }
  WaitUntil(clock, end);
}

}  // namespace vesperton
