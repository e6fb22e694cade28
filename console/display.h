#ifndef VESPERTON_CONSOLE_DISPLAY_H_
#define VESPERTON_CONSOLE_DISPLAY_H_

#include <string_view>

#include "console/screen.h"

namespace vesperton {

// What the run reports besides the cells, for a plain transcript where there is no terminal.
enum class NoteKind {
  Status,       // a new status message
  Row,          // a finished row as echoed on the bottom line
  Notice,       // "ACTIVITY.LOG not found!"
  SummaryLine,  // "Label: value"
  Closing,      // the closing text
};

// Where the status screen goes: a real terminal, a plain transcript, or nowhere (tests).
class Display {
 public:
  virtual ~Display() = default;
  // The screen may have changed. A terminal draws it when enough time has passed since the
  // last frame; this is called often and must stay cheap.
  virtual void Changed(const Screen&) {}
  // Draw the screen now: a pause follows, or the run ends.
  virtual void Present(const Screen&) {}
  virtual void Note(NoteKind, std::string_view) {}
  // Whether the cells are shown at all. A display that shows only the notes spares the run
  // what only the cells would show: the log lines scrolling by, most of a long log.
  virtual bool ShowsCells() const { return true; }
};

}  // namespace vesperton

#endif  // VESPERTON_CONSOLE_DISPLAY_H_
