/*
 * Writes each note, whatever its kind, as one line through Cp437ToUtf8 and flushes it at once.
 */
#include "platform/transcript_display.h"

#include <string>

#include "platform/cp437.h"

namespace vesperton {

void TranscriptDisplay::Note(NoteKind, std::string_view text) {
  std::string line = Cp437ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace vesperton
