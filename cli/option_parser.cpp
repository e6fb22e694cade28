/*
 * Turns argv into a ParsedArguments by walking the words once. IsOption decides, by OperandOrder,
 * whether a word is an option. FindSpec matches the part before any '=' against the built-in
 * --help and --version and then the caller's specs. UsageError builds the early return for the
 * first fault. DescribeOptions lists the same specs, the two built-ins and "--" as aligned help
 * lines, and the last three functions format and print the texts a program shows for those
 * outcomes.
 */
#include "cli/option_parser.h"

#include <cstdio>

namespace vesperton {
namespace {

constexpr OptionSpec kHelp = {"--help", "", "show this help and exit"};
constexpr OptionSpec kVersion = {"--version", "", "show the version and exit"};

const OptionSpec* FindSpec(std::span<const OptionSpec> specs, std::string_view name) {
  // The built-ins are matched before the caller's specs, so a spec of the caller's named --help or
  // --version is never reached.
  if (name == kHelp.name) return &kHelp;
  if (name == kVersion.name) return &kVersion;
  for (const OptionSpec& spec : specs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

bool IsOption(std::string_view word, OperandOrder order) {
  if (order == OperandOrder::OptionsFirst) return word.starts_with("--");
  // A lone "-" has size 1 and stays an operand, while "-x" counts as an option and then fails as
  // unknown.
  return word.size() > 1 && word.starts_with("-");
}

ParsedArguments UsageError(std::string error) {
  ParsedArguments parsed;
  parsed.action = CommandLineAction::UsageError;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

const GivenOption* ParsedArguments::Last(std::string_view name) const {
  // Walking backwards returns the latest occurrence, so a repeated option's last value wins.
  for (auto option = options.rbegin(); option != options.rend(); ++option) {
    if (option->name == name) return &*option;
  }
  return nullptr;
}

ParsedArguments ParseArguments(std::span<const OptionSpec> specs, OperandOrder order, int argc,
                               const char* const* argv) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  int next = 1;
  while (next < argc) {
    const std::string_view word = argv[next++];
    if (optionsEnded || !IsOption(word, order)) {
      // In OptionsFirst order the first operand switches option reading off for good, so a later
      // "--plain" or "--" is kept as an operand.
      if (order == OperandOrder::OptionsFirst) optionsEnded = true;
      parsed.operands.emplace_back(word);
      continue;
    }
    // Reached only while options are still read, so a second "--" after the first one is an
    // operand.
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the text before the first '=' is the name: "--title=a=b" gives name --title and value
    // "a=b"; with no '=', substr(0, npos) is the whole word.
    const std::size_t equals = word.find('=');
    const OptionSpec* spec = FindSpec(specs, word.substr(0, equals));
    if (spec == nullptr) return UsageError("unknown option '" + std::string(word) + "'");
    std::string_view value;
    if (spec->valueName.empty()) {
      if (equals != std::string_view::npos) {
        return UsageError("option '" + std::string(spec->name) + "' takes no value");
      }
    } else if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (next < argc) {
      // The next word is taken even when it looks like an option: "--title --plain" sets the title
      // to "--plain".
      value = argv[next++];
    } else {
      return UsageError("option '" + std::string(spec->name) + "' needs a value: " +
                        std::string(spec->name) + "=" + std::string(spec->valueName));
    }
    if (spec->checkValue != nullptr) {
      if (std::string wrong = spec->checkValue(value); !wrong.empty()) {
        return UsageError(std::move(wrong));
      }
    }
    // The value check comes first, so "--help=me" is refused; otherwise --help or --version
    // returns at once with whatever options and operands were already read, and later words are
    // never looked at.
    if (spec == &kHelp || spec == &kVersion) {
      parsed.action = spec == &kHelp ? CommandLineAction::ShowHelp : CommandLineAction::ShowVersion;
      return parsed;
    }
    parsed.options.push_back({spec->name, std::string(value)});
  }
  return parsed;
}

std::string DescribeOptions(std::span<const OptionSpec> specs, std::string_view endOfOptions) {
  constexpr std::size_t kHelpColumn = 21;
  std::string text;
  const auto line = [&text](std::string_view spelling, std::string_view help) {
    text += "  ";
    text += spelling;
    // Pads so the help starts at column 21 after the two-space indent: "--colour=NAME" (13
    // characters) gets 21 - 13 - 2 = 6 spaces; a spelling of 19 or more characters gets a single
    // space.
    text.append(spelling.size() + 2 < kHelpColumn ? kHelpColumn - spelling.size() - 2 : 1, ' ');
    text += help;
    text += '\n';
  };
  const auto describe = [&line](const OptionSpec& spec) {
    std::string spelling(spec.name);
    if (!spec.valueName.empty()) {
      spelling += '=';
      spelling += spec.valueName;
    }
    line(spelling, spec.help);
  };
  for (const OptionSpec& spec : specs) describe(spec);
  describe(kHelp);
  describe(kVersion);
  line("--", endOfOptions);
  return text;
}

std::string VersionText(std::string_view command, std::string_view copyright) {
  return std::string(command) + " (Vesperton) " VESPERTON_VERSION "\n" + std::string(copyright) +
         "\n";
}

std::string UsageErrorText(std::string_view command, std::string_view error) {
  return std::string(command) + ": " + std::string(error) + "\nTry '" + std::string(command) +
         " --help' for more information.\n";
}

int PrintToStandardOutput(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  // fflush runs even after a failed fputs; either failure gives 1.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace vesperton
