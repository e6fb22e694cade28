/*
 * Three tones of different pitch and length, written into a pipe, come out as exactly three BEL
 * bytes.
 */
#include "platform/bell_speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vesperton {
namespace {

TEST(BellSpeakerTest, EveryToneRingsTheBellOnce) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  BellSpeaker speaker(fds[1]);
  speaker.StartTone(1000, 1.0);
  speaker.StartTone(1500, 1.0);
  speaker.StartTone(600, 18.2);
  // Closing the write end lets the read loop stop at end of file.
  close(fds[1]);
  std::string rung;
  char buffer[16];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
    rung.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  EXPECT_EQ(rung, "\a\a\a");
}

}  // namespace
}  // namespace vesperton
