/*
 * Builds the command name and the --help text from a Variant, so the three programs share one
 * wording and differ only where their record differs. HelpText appends fixed sentences and picks
 * between alternatives by the variant's command-line rule, report day and row order. The option
 * list in the middle comes from DescribeProgramOptions.
 */
#include "programs/usage_text.h"

#include "programs/program_options.h"

namespace vesperton {

std::string CommandName(const Variant& variant) {
  std::string name(variant.moduleName);
  for (char& c : name) {
    // Only ASCII capitals are folded, by arithmetic, so the result does not depend on the C locale
    // as std::tolower would; every other byte is kept as it is.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string HelpText(const Variant& variant) {
  const std::string name = CommandName(variant);
  // These two flags pick every alternative below: a WholeName variant gets "NAME" alone and the
  // note that a slash belongs to the name.
  const bool withMinutes = variant.commandLine == CommandLineRule::NameAndMinutes;
  const bool yesterday = variant.reportDay == ReportDay::Yesterday;

  std::string text = "Usage: " + name + " [OPTION]... " + (withMinutes ? "NAME[/MINUTES]" : "NAME");
  text +=
      "\n\nReads ACTIVITY.LOG in the current directory and writes NAME.BBS there: the bulletin\n";
  text += yesterday ? "of yesterday's calls" : "of today's calls so far";
  // Any row order other than LogonTime is described as call-end order.
  text += variant.bulletin.rowOrder == RowOrder::LogonTime
              ? ", rows sorted by logon time.\n"
              : ", rows in the order the calls ended.\n";
  text += withMinutes ? "MINUTES is the time the board was available that day (default 1440).\n"
                      : "The whole command line is the name; a \"/\" in it is part of the name.\n";
  text += "Letter case does not matter in file names: activity.log is the log too.\n";
  text += "\nOptions (only before NAME):\n";
  text += DescribeProgramOptions();
  text +=
      "\nOn a terminal a status screen shows the work; otherwise a plain transcript is printed.\n";
  text += "Warnings (a missing ACTIVITY.LOG, a log or command line that reads as something\n";
  text += "else than meant) go to standard error after the run, also with --quiet.\n";
  text += "With --follow the program stays running and keeps NAME.BBS current: ";
  // The --follow paragraph differs in kind: a yesterday report waits for each midnight, a today
  // report rewrites on changes to the log.
  text += yesterday ? "it writes\nyesterday's bulletin at once and, just after each midnight, "
                      "the bulletin of the\nday that ended (again only should a late line "
                      "change it).\n"
                    : "after each\nchange of ACTIVITY.LOG that brings complete lines it "
                      "writes the bulletin again\nwithin a second, and at midnight it moves "
                      "on to the new day.\n";
  text += "--date keeps the day. A missing log is waited for; a failed write is reported\n";
  text += "and tried again at the next change. A stop signal ends it.\n";
  text += "Exit status: 0 when done (also when there is no ACTIVITY.LOG), 1 after a stop with\n";
  text += "a message, 2 for a usage error; a stop signal ends it by that signal (128+N).\n";
  text += "See " + name + "(1) for more.\n";
  return text;
}

}  // namespace vesperton
