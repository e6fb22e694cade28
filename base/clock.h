#ifndef VESPERTON_BASE_CLOCK_H_
#define VESPERTON_BASE_CLOCK_H_

#include "base/calendar_date.h"

namespace vesperton {

// The system date and time of day, and the only way the programs wait.
// Tests use a fake whose time advances when the program sleeps.
class Clock {
 public:
  virtual ~Clock() = default;
  // The system date, read once at program start.
  virtual CalendarDate Today() = 0;
  // Seconds since midnight in single precision: hours, minutes, seconds and hundredths,
  // as the host's time of day gives them. Falls back to 0 at midnight.
  virtual float SecondsSinceMidnight() = 0;
  // Gives up the processor for about this long; returns early on a stop signal.
  virtual void Sleep(double seconds) = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_BASE_CLOCK_H_
