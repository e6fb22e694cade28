/*
 * Checks SoundSignal's tone sequence by pairing a fake clock with a speaker that records each
 * tone's pitch, its length, and how long the clock had slept when it started.
 */
#include "console/sound_signal.h"

#include <vector>

#include "gtest/gtest.h"
#include "testing/fake_clock.h"

namespace vesperton {
namespace {

struct Tone {
  int hertz;
  double ticks;
  double sleptBefore;
};

class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(const FakeClock& clock) : clock_(clock) {}
  void StartTone(int hertz, double clockTicks) override {
    // Reading totalSlept at each start shows where the sleeps fall between the tones.
    tones.push_back({hertz, clockTicks, clock_.totalSlept()});
  }
  std::vector<Tone> tones;

 private:
  const FakeClock& clock_;
};

TEST(SoundSignalTest, ThreeTonesOneTickApart) {
  FakeClock clock(1000.0);
  RecordingSpeaker speaker(clock);
  SoundSignal(clock, speaker);

  const double tick = 1.0 / 18.2;
  const Tone expected[] = {{1000, 1.0, 0.0}, {1500, 1.0, tick}, {600, 1.0, 2 * tick}};
  ASSERT_EQ(speaker.tones.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(speaker.tones[i].hertz, expected[i].hertz);
    EXPECT_DOUBLE_EQ(speaker.tones[i].ticks, expected[i].ticks);
    EXPECT_NEAR(speaker.tones[i].sleptBefore, expected[i].sleptBefore, 1e-12);
  }
  // Two ticks in total: nothing sleeps after the last tone starts.
  EXPECT_NEAR(clock.totalSlept(), 2 * tick, 1e-12);
}

}  // namespace
}  // namespace vesperton
