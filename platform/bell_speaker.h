#ifndef VESPERTON_PLATFORM_BELL_SPEAKER_H_
#define VESPERTON_PLATFORM_BELL_SPEAKER_H_

#include "base/speaker.h"

namespace vesperton {

// A terminal has no tone generator, only its bell: every tone rings it once, whatever its
// pitch and length. Meant for a smart terminal only; a bell in a transcript is noise.
class BellSpeaker : public Speaker {
 public:
  // REQUIRES: terminalFd stays open while this speaker is in use.
  explicit BellSpeaker(int terminalFd = 1) : terminalFd_(terminalFd) {}

  // Writes one BEL byte; a failed write is ignored.
  void StartTone(int hertz, double clockTicks) override;

 private:
  int terminalFd_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_BELL_SPEAKER_H_
