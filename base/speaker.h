#ifndef VESPERTON_BASE_SPEAKER_H_
#define VESPERTON_BASE_SPEAKER_H_

namespace vesperton {

// Starts a tone; it stops by itself after its duration. The caller does the waiting.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void StartTone(int hertz, double clockTicks) = 0;
};

// A machine without a speaker.
class SilentSpeaker : public Speaker {
 public:
  void StartTone(int, double) override {}
};

}  // namespace vesperton

#endif  // VESPERTON_BASE_SPEAKER_H_
