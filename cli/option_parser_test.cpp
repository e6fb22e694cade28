/*
 * Checks ParseArguments against a small three-option table by rendering each parse as one compact
 * string, so whole tables of argv cases compare with one EXPECT_EQ each; it also checks Last, the
 * alignment of DescribeOptions and UsageErrorText.
 */
#include "cli/option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesperton {
namespace {

// The empty string lets the value pass; any other text becomes the usage error word for word.
std::string CheckColour(std::string_view value) {
  if (value == "red" || value == "blue") return "";
  return "--colour wants red or blue, not '" + std::string(value) + "'";
}

// One option with a value check, one with an unchecked value and one without a value, enough to
// reach every branch of the value handling.
constexpr OptionSpec kSpecs[] = {
    {"--colour", "NAME", "the colour", CheckColour},
    {"--title", "TEXT", "the title"},
    {"--plain", "", "no colour"},
};

// The parse as one line: the action, each option as name=value, each operand in brackets, the
// error after a colon.
std::string Rendered(OperandOrder order, const std::vector<std::string>& words) {
  // argv[0] is a placeholder that ParseArguments skips; the pointers borrow the strings of
  // `words`, which outlive the call.
  std::vector<const char*> argv = {"prog"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  const ParsedArguments parsed =
      ParseArguments(kSpecs, order, static_cast<int>(argv.size()), argv.data());
  std::string text;
  switch (parsed.action) {
    case CommandLineAction::Run:
      text = "run";
      break;
    case CommandLineAction::ShowHelp:
      text = "help";
      break;
    case CommandLineAction::ShowVersion:
      text = "version";
      break;
    case CommandLineAction::UsageError:
      // A usage error renders as the error alone, so options read before the fault never appear in
      // the expected strings.
      return "error: " + parsed.error;
  }
  for (const GivenOption& option : parsed.options) {
    // An option without a value renders with a trailing '=', as in "run --plain= [file]".
    text += " " + std::string(option.name) + "=" + option.value;
  }
  for (const std::string& operand : parsed.operands) text += " [" + operand + "]";
  return text;
}

// Mixed order: options and operands interleave, a value after '=' may be empty or hold another
// '=', the first fault wins even when --help follows, and a refused spaced value also outranks a
// later --help.
TEST(ParseArguments, MixedOrderAsGnuProgramsTakeIt) {
  const struct {
    std::vector<std::string> words;
    std::string parsed;
  } cases[] = {
      {{}, "run"},
      {{"--colour=red", "file"}, "run --colour=red [file]"},
      {{"--colour", "red", "file"}, "run --colour=red [file]"},
      {{"file", "--plain", "other"}, "run --plain= [file] [other]"},
      {{"--title=", "f"}, "run --title= [f]"},
      {{"--title", "--plain"}, "run --title=--plain"},
      {{"--title=a=b"}, "run --title=a=b"},
      {{"-", "--plain"}, "run --plain= [-]"},
      {{"--", "--plain", "-x"}, "run [--plain] [-x]"},
      {{"--help"}, "help"},
      {{"file", "--version", "--bogus"}, "version [file]"},
      {{"--bogus"}, "error: unknown option '--bogus'"},
      {{"--bogus=1", "--help"}, "error: unknown option '--bogus=1'"},
      {{"-x", "file"}, "error: unknown option '-x'"},
      {{"--col=red"}, "error: unknown option '--col=red'"},
      {{"--plain=yes"}, "error: option '--plain' takes no value"},
      {{"--help=me"}, "error: option '--help' takes no value"},
      {{"--title"}, "error: option '--title' needs a value: --title=TEXT"},
      {{"--colour=green"}, "error: --colour wants red or blue, not 'green'"},
      {{"--colour", "green", "--help"}, "error: --colour wants red or blue, not 'green'"},
  };
  // SCOPED_TRACE labels a failure with its case's words, since all cases share one EXPECT_EQ.
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += " " + word;
    SCOPED_TRACE(words);
    EXPECT_EQ(Rendered(OperandOrder::Mixed, c.words), c.parsed);
  }
}

// After the first operand every word is kept as it is, "--help" and "--" included; "-x" is itself
// an operand because only words starting with "--" are options here.
TEST(ParseArguments, OptionsFirstKeepsTheRestAsItIs) {
  const struct {
    std::vector<std::string> words;
    std::string parsed;
  } cases[] = {
      {{"--plain", "BULL5", "--plain"}, "run --plain= [BULL5] [--plain]"},
      {{"-x", "--bogus"}, "run [-x] [--bogus]"},
      {{"--", "--", "x"}, "run [--] [x]"},
      {{"--colour", "blue", "NAME/960"}, "run --colour=blue [NAME/960]"},
      {{"BULL5", "--help"}, "run [BULL5] [--help]"},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += " " + word;
    SCOPED_TRACE(words);
    EXPECT_EQ(Rendered(OperandOrder::OptionsFirst, c.words), c.parsed);
  }
}

// The two --title values come once after '=' and once as the next word; Last must return the
// second, and null for an option never given.
TEST(ParseArguments, LastGivenValueCounts) {
  const char* argv[] = {"prog", "--title=one", "--plain", "--title", "two"};
  const ParsedArguments parsed = ParseArguments(kSpecs, OperandOrder::Mixed, 5, argv);
  ASSERT_NE(parsed.Last("--title"), nullptr);
  EXPECT_EQ(parsed.Last("--title")->value, "two");
  EXPECT_EQ(parsed.Last("--colour"), nullptr);
}

// Each help text must start at column 21, and the built-ins and "--" must follow the caller's
// specs in that order.
TEST(DescribeOptions, EveryOptionWithItsValueThenTheCommonOnes) {
  EXPECT_EQ(DescribeOptions(kSpecs, "end of the options"),
            "  --colour=NAME      the colour\n"
            "  --title=TEXT       the title\n"
            "  --plain            no colour\n"
            "  --help             show this help and exit\n"
            "  --version          show the version and exit\n"
            "  --                 end of the options\n");
}

TEST(UsageErrorText, NamesTheProgramAndPointsToHelp) {
  EXPECT_EQ(UsageErrorText("bbsview", "unknown option '--bogus'"),
            "bbsview: unknown option '--bogus'\n"
            "Try 'bbsview --help' for more information.\n");
}

}  // namespace
}  // namespace vesperton
