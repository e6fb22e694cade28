#ifndef VESPERTON_EXPORT_TEXT_EXPORT_H_
#define VESPERTON_EXPORT_TEXT_EXPORT_H_

#include <string>
#include <string_view>

namespace vesperton {

// A bulletin as plain UTF-8 text for an e-mail: each line's cells as their glyphs, blanks at
// the end of a line dropped, "\n" after each line; no colour codes and no "@PAUSE@".
std::string ExportText(std::string_view bulletin);

}  // namespace vesperton

#endif  // VESPERTON_EXPORT_TEXT_EXPORT_H_
