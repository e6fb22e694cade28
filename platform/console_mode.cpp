/*
 * Decides from whether input and output are terminals, the terminal name and the colour opt-out
 * whether output is a smart terminal and whether it gets colour.
 */
#include "platform/console_mode.h"

#include <cstring>

namespace vesperton {

ConsoleMode ConsoleMode::Decide(bool inputIsTerminal, bool outputIsTerminal, const char* term,
                                const char* noColor) {
  ConsoleMode mode;
  mode.inputIsTerminal = inputIsTerminal;
  mode.outputIsTerminal = outputIsTerminal;
  // A null, empty or "dumb" terminal name means plain output.
  mode.smartTerminal =
      outputIsTerminal && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  // Any non-empty noColor turns colour off.
  mode.colour = mode.smartTerminal && (noColor == nullptr || *noColor == '\0');
  return mode;
}

}  // namespace vesperton
