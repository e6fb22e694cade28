#include "programs/command_line.h"

#include <algorithm>

#include "text/number_read.h"
#include "text/text_ops.h"

namespace vesperton {

namespace {

std::string NormalizedTail(std::string_view tail) {
  std::size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  std::string text(TrimLeadingBlanks(tail.substr(0, end)));
  UpperCaseAscii(&text);
  return text;
}

}  // namespace

ReportSettings ReadCommandLine(std::string_view tail, CommandLineRule rule) {
  std::string text = NormalizedTail(tail);
  ReportSettings settings;
  if (rule == CommandLineRule::WholeName) {
    settings.bulletinBaseName = std::string(TrimBlanks(text));
    return settings;
  }
  std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    settings.bulletinBaseName = text;
    return settings;
  }
  settings.bulletinBaseName = std::string(TrimBlanks(std::string_view(text).substr(0, slash)));
  settings.minutesAvailable =
      ReadWholeNumber32(TrimBlanks(std::string_view(text).substr(slash + 1)));
  return settings;
}

}  // namespace vesperton
