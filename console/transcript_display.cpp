#include "console/transcript_display.h"

#include <string>

#include "base/stop_request.h"
#include "text/cp437.h"

namespace vesperton {

void TranscriptDisplay::Note(NoteKind, std::string_view text) {
  // On the way out after a stop signal: a reader that stalled must not hold the program up.
  if (PendingStopSignal() != 0) return;
  std::string line = Cp437ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace vesperton
