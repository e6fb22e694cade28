/*
 * Reads the leading --options of a command line into ProgramOptions and writes their help text,
 * both from one table of rules. ReadProgramOptions walks argv from index 1 and looks each word up
 * by its part before any '='. It takes the value from after the '=' or from the next word, and the
 * rule's function stores it. The first error ends the walk, and so does a rule that sets an action
 * other than Run. The words after the options are joined into commandTail.
 */
#include "scan/program_options.h"

#include <string_view>

#include "base/calendar_date.h"
#include "scan/command_line.h"

namespace vesperton {
namespace {

// One option: how it is spelt, what --help says of it, and what it stores.
struct OptionRule {
  std::string_view name;       // "--date"
  std::string_view valueName;  // "YYYY-MM-DD"; empty for an option without a value
  std::string_view help;
  // Stores the option in *options; returns what is wrong with value, or "" when it is fine.
  std::string (*apply)(std::string_view value, ProgramOptions* options);
};

// Each rule's function is a captureless lambda, which is why it can convert to the plain function
// pointer in apply.
constexpr OptionRule kOptionRules[] = {
    {"--date", "YYYY-MM-DD",
     "report this day in place of the usual one (to make a missed night's bulletin)",
     [](std::string_view value, ProgramOptions* options) -> std::string {
       // The parsed date is stored before it is checked; on a bad value the caller gets a fresh
       // UsageError result in place of these options.
       options->reportDate = ParseIsoDate(value);
       if (options->reportDate) return "";
       return "--date wants a day written YYYY-MM-DD, not '" + std::string(value) + "'";
     }},
    {"--quiet", "", "write nothing to standard output unless it is a terminal",
     [](std::string_view, ProgramOptions* options) -> std::string {
       options->quiet = true;
       return "";
     }},
    {"--help", "", "show this help and exit",
     [](std::string_view, ProgramOptions* options) -> std::string {
       options->action = ProgramAction::ShowHelp;
       return "";
     }},
    {"--version", "", "show the version and exit",
     [](std::string_view, ProgramOptions* options) -> std::string {
       options->action = ProgramAction::ShowVersion;
       return "";
     }},
};

const OptionRule* FindRule(std::string_view name) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

ProgramOptions UsageError(std::string message) {
  ProgramOptions options;
  options.action = ProgramAction::UsageError;
  options.usageError = std::move(message);
  return options;
}

}  // namespace

ProgramOptions ReadProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  int next = 1;
  while (next < argc) {
    const std::string_view word = argv[next];
    // The first word not starting with "--" ends the options without being consumed, so it becomes
    // the first word of the command tail.
    if (!word.starts_with("--")) break;
    ++next;
    // A bare "--" is consumed and ends the options: "--quiet -- --date" leaves "--date" in the
    // tail.
    if (word == "--") break;

    // For "--date=2024-01-02" the name is "--date" and the value "2024-01-02"; with no '=',
    // substr(0, npos) takes the whole word.
    const std::size_t equals = word.find('=');
    const OptionRule* rule = FindRule(word.substr(0, equals));
    if (rule == nullptr) return UsageError("unknown option '" + std::string(word) + "'");
    std::string_view value;
    if (rule->valueName.empty()) {
      if (equals != std::string_view::npos) {
        return UsageError("option '" + std::string(rule->name) + "' takes no value");
      }
    } else if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (next < argc) {
      value = argv[next++];
    } else {
      return UsageError("option '" + std::string(rule->name) + "' needs a value: " +
                        std::string(rule->name) + "=" + std::string(rule->valueName));
    }
    if (std::string wrong = rule->apply(value, &options); !wrong.empty()) {
      return UsageError(std::move(wrong));
    }
    // --help and --version stop the walk at once and return before commandTail is set.
    if (options.action != ProgramAction::Run) return options;
  }
  options.commandTail = JoinCommandTail(argc, argv, next);
  return options;
}

std::string DescribeProgramOptions() {
  // Help text starts 21 characters into the line: "--date=YYYY-MM-DD" (17) gets 2 + 17 + 2 spaces.
  // A spelling of 19 or more characters gets a single space instead.
  constexpr std::size_t kHelpColumn = 21;
  std::string text;
  const auto line = [&text](std::string_view spelling, std::string_view help) {
    text += "  ";
    text += spelling;
    text.append(spelling.size() + 2 < kHelpColumn ? kHelpColumn - spelling.size() - 2 : 1, ' ');
    text += help;
    text += '\n';
  };
  for (const OptionRule& rule : kOptionRules) {
    std::string spelling(rule.name);
    if (!rule.valueName.empty()) {
      spelling += '=';
      spelling += rule.valueName;
    }
    line(spelling, rule.help);
  }
  // "--" has no rule of its own, because ReadProgramOptions handles it before looking rules up.
  line("--", "end of the options: what follows is the command line as it stands");
  return text;
}

}  // namespace vesperton
