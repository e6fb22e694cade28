/*
 * Reads a command tail into ReportSettings and finds the slips in it worth a warning. Both entry
 * points start from CutTail, so they agree on where the name and the slash are. ReadCommandLine
 * upper-cases the text. CommandLineWarnings keeps the letters as given so it can quote them, and
 * calls ReadCommandLine again to report how odd minutes will read.
 */
#include "programs/command_line.h"

#include <algorithm>

#include "text/number_read.h"
#include "text/text_ops.h"

namespace vesperton {

namespace {

// The tail up to its first CR or NUL, leading blanks dropped; the letters as given.
std::string_view CutTail(std::string_view tail) {
  // The two-byte view is needed to hold the NUL, which a plain literal would end at. When neither
  // byte is found, end is npos and substr keeps the whole tail.
  std::size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  return TrimLeadingBlanks(tail.substr(0, end));
}

std::string NormalizedTail(std::string_view tail) {
  std::string text(CutTail(tail));
  UpperCaseAscii(&text);
  return text;
}

// Digits, and at most one "." with digits after it: what a batch line means by minutes.
bool IsPlainNumber(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // With no point, the fraction stands in as "0" so that bare digits pass. "960." and ".5" fail
  // because one side is empty.
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  auto allDigits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return allDigits(whole) && allDigits(fraction);
}

}  // namespace

ReportSettings ReadCommandLine(std::string_view tail, CommandLineRule rule) {
  std::string text = NormalizedTail(tail);
  ReportSettings settings;
  if (rule == CommandLineRule::WholeName) {
    // Under WholeName both ends are trimmed and a slash stays inside the name, so "DAILY/600" is
    // the whole name.
    settings.bulletinBaseName = std::string(TrimBlanks(text));
    return settings;
  }
  std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    // With no slash only leading blanks are gone, so "  bull5  " keeps "BULL5  ".
    settings.bulletinBaseName = text;
    return settings;
  }
  settings.bulletinBaseName = std::string(TrimBlanks(std::string_view(text).substr(0, slash)));
  // Only the first slash splits the text, so "BULL5/10/20" hands "10/20" to the number reader,
  // which yields 10.
  settings.minutesAvailable =
      ReadWholeNumber32(TrimBlanks(std::string_view(text).substr(slash + 1)));
  return settings;
}

std::vector<std::string> CommandLineWarnings(std::string_view tail, CommandLineRule rule) {
  const std::string_view text = CutTail(tail);
  // Under WholeName slash stays npos, so neither the minutes warning nor the before-the-slash hint
  // can appear.
  const std::size_t slash =
      rule == CommandLineRule::NameAndMinutes ? text.find('/') : std::string_view::npos;
  const std::string_view name =
      slash == std::string_view::npos ? TrimBlanks(text) : TrimBlanks(text.substr(0, slash));
  std::vector<std::string> warnings;
  if (name.empty()) {
    std::string warning =
        "warning: the command line gives no bulletin name, so the bulletin is \".BBS\"";
    if (slash != std::string_view::npos) {
      warning += " (the name goes before the \"/\"; directories are separated by \"\\\")";
    }
    warnings.push_back(warning);
  } else if (name.front() == '-') {
    warnings.push_back("warning: the bulletin name \"" + std::string(name) +
                       "\" starts with \"-\": options are --help, --quiet, --date=YYYY-MM-DD, "
                       "--version and go before the name");
  }
  if (slash != std::string_view::npos) {
    const std::string_view minutes = TrimBlanks(text.substr(slash + 1));
    if (!IsPlainNumber(minutes)) {
      warnings.push_back("warning: the minutes after \"/\" are \"" + std::string(minutes) +
                         "\", not a plain number; they read as " +
                         std::to_string(ReadCommandLine(tail, rule).minutesAvailable));
    }
  }
  return warnings;
}

}  // namespace vesperton
