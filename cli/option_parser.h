#ifndef VESPERTON_CLI_OPTION_PARSER_H_
#define VESPERTON_CLI_OPTION_PARSER_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesperton {

// The one command-line convention of the five programs, after GNU: "--opt=VALUE" and
// "--opt VALUE" alike, "--" ends the options, --help and --version on standard output with exit
// status 0, a usage error as one line naming the option, a pointer to --help, exit status 2.

// One option a program takes. --help and --version are every program's and not listed.
struct OptionSpec {
  std::string_view name;       // "--date"
  std::string_view valueName;  // "YYYY-MM-DD"; empty for an option without a value
  std::string_view help;       // its line in --help
  // What is wrong with a value ("--date wants a day written YYYY-MM-DD, not 'x'"), or "" when it
  // is fine. Null: every value is fine.
  std::string (*checkValue)(std::string_view value) = nullptr;
};

enum class OperandOrder {
  // The first word that is not an option ends the options; it and every word after it are
  // operands as they are ("BULL5 --quiet" is a command tail of two words). Only words starting
  // with "--" are options.
  OptionsFirst,
  // Options and operands in any order; every word starting with "-" (but "-" itself) is an
  // option.
  Mixed,
};

enum class CommandLineAction { Run, ShowHelp, ShowVersion, UsageError };

struct GivenOption {
  std::string_view name;  // the name of its OptionSpec
  std::string value;      // empty for an option without a value
};

struct ParsedArguments {
  CommandLineAction action = CommandLineAction::Run;
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // the words that are not options, in order
  std::string error;                  // for UsageError: what is wrong, naming the option

  // The option given last under this name, or null.
  const GivenOption* Last(std::string_view name) const;
};

// Reads argv[1..argc-1] from left to right. The first fault (an unknown option, a value where
// none belongs, a missing value, a value its check refuses) makes a UsageError; --help and
// --version end the reading, so what follows them is not looked at.
ParsedArguments ParseArguments(std::span<const OptionSpec> specs, OperandOrder order, int argc,
                               const char* const* argv);

// The options as --help lists them, --help, --version and "--" included, one per line:
// "  --date=YYYY-MM-DD  report this day ...". `endOfOptions` is the help of "--".
std::string DescribeOptions(std::span<const OptionSpec> specs, std::string_view endOfOptions);

// What --version prints: "bbsview (Vesperton) 4.0" and the copyright line.
std::string VersionText(std::string_view command, std::string_view copyright);

// A usage error for standard error: "bbsview: <error>" and where to read the usage.
std::string UsageErrorText(std::string_view command, std::string_view error);

// Writes --help or --version text to standard output: 0, or 1 when it could not be written.
int PrintToStandardOutput(const std::string& text);

}  // namespace vesperton

#endif  // VESPERTON_CLI_OPTION_PARSER_H_
