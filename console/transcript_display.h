#ifndef VESPERTON_CONSOLE_TRANSCRIPT_DISPLAY_H_
#define VESPERTON_CONSOLE_TRANSCRIPT_DISPLAY_H_

#include <cstdio>
#include <string_view>

#include "console/display.h"

namespace vesperton {

// The run as plain lines for a batch job or a pipe: each note on a line of its own, flushed at
// once so that a cron log shows progress. No escape codes; the screen itself is not shown.
class TranscriptDisplay : public Display {
 public:
  // REQUIRES: out stays open while this display is in use. Does not close it.
  explicit TranscriptDisplay(std::FILE* out) : out_(out) {}

  // Writes text as UTF-8 (control bytes as their code page 437 glyphs) and a newline.
  // A failed write is ignored: the transcript is a courtesy, the bulletin is the work. Nothing
  // is written once a stop signal has come.
  void Note(NoteKind kind, std::string_view text) override;
  bool ShowsCells() const override { return false; }

 private:
  std::FILE* out_;
};

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_TRANSCRIPT_DISPLAY_H_
