#include "platform/bell_speaker.h"

#include "platform/console_mode.h"

namespace vesperton {

void BellSpeaker::StartTone(int, double) { WriteFully(terminal_fd_, "\a"); }

}  // namespace vesperton
