#ifndef VESPERTON_PLATFORM_BELL_SPEAKER_H_
#define VESPERTON_PLATFORM_BELL_SPEAKER_H_

#include "base/speaker.h"

namespace vesperton {

// A terminal has no tone generator, only its bell: every tone rings it once, whatever its
// pitch and length. Meant for a smart terminal only; a bell in a transcript is noise.
class BellSpeaker : public Speaker {
 public:
  // REQUIRES: terminal_fd stays open while this speaker is in use.
  explicit BellSpeaker(int terminal_fd = 1) : terminal_fd_(terminal_fd) {}

  // Writes one BEL byte; a failed write is ignored.
  void StartTone(int hertz, double clock_ticks) override;

 private:
  int terminal_fd_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_BELL_SPEAKER_H_
