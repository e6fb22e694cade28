#include "console/sound_signal.h"

namespace vesperton {

namespace {
// The PC timer ticks 18.2 times a second.
constexpr double kClockTickSeconds = 1.0 / 18.2;
}  // namespace

void SoundSignal(Clock& clock, Speaker& speaker) {
  speaker.StartTone(1000, 1.0);
  clock.Sleep(kClockTickSeconds);
  speaker.StartTone(1500, 1.0);
  clock.Sleep(kClockTickSeconds);
  speaker.StartTone(600, 1.0);
}

}  // namespace vesperton
