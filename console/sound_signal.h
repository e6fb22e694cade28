#ifndef VESPERTON_CONSOLE_SOUND_SIGNAL_H_
#define VESPERTON_CONSOLE_SOUND_SIGNAL_H_

#include "base/clock.h"
#include "base/speaker.h"

namespace vesperton {

// The attention signal: 1000 Hz, 1500 Hz and 600 Hz, one clock tick each. Waits on `clock`
// while the first two sound; returns as the last one starts.
void SoundSignal(Clock& clock, Speaker& speaker);

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_SOUND_SIGNAL_H_
