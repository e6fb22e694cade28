#ifndef VESPERTON_PLATFORM_SYSTEM_CLOCK_H_
#define VESPERTON_PLATFORM_SYSTEM_CLOCK_H_

#include "base/clock.h"

namespace vesperton {

// The host's local date and time of day (to the hundredth of a second, as a PC clock shows it).
class SystemClock : public Clock {
 public:
  CalendarDate Today() override;
  float SecondsSinceMidnight() override;
  // Sleeps about `seconds`; returns early when a signal arrives, so a stop request is seen.
  void Sleep(double seconds) override;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_SYSTEM_CLOCK_H_
