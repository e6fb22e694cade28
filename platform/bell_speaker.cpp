/*
 * Writes one BEL per tone, ignoring the pitch and length.
 */
#include "platform/bell_speaker.h"

#include "platform/console_mode.h"

namespace vesperton {

void BellSpeaker::StartTone(int, double) { WriteFully(terminalFd_, "\a"); }

}  // namespace vesperton
