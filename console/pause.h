#ifndef VESPERTON_CONSOLE_PAUSE_H_
#define VESPERTON_CONSOLE_PAUSE_H_

#include "base/clock.h"

namespace vesperton {

// Waits until the time of day has advanced by `seconds`, across midnight if need be, sleeping
// in short steps on `clock`. A pause of zero or less returns at once, except in the last tenth
// of a second before midnight, when it first waits for midnight to pass. Returns at once when a
// stop signal is pending.
void Pause(Clock& clock, int seconds);

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_PAUSE_H_
