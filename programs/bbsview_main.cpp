// bbsview [--ansi [--author NAME] [--group NAME] | --html | --text] [--output FILE] BULLETIN
// BULLETIN is found as the programs name it: ".BBS" added when it has no extension, letter case
// not minded. Without an option: shows it as the host's callers see it, colours, box characters
// and "-- more --" pauses included, or through the pager when it is taller than the window;
// piped or redirected, it prints plain UTF-8 text. With one: writes the bulletin as an ANSI file
// with a SAUCE record, as a self-contained web page, or as plain UTF-8 text, to standard output
// or, replaced in one step, to the --output file.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/file_system.h"
#include "base/stop_error.h"
#include "base/stop_request.h"
#include "bulletin/bulletin_writer.h"
#include "cli/option_parser.h"
#include "export/ansi_export.h"
#include "export/bulletin_cells.h"
#include "export/html_export.h"
#include "export/text_export.h"
#include "platform/console_mode.h"
#include "platform/native_file_system.h"
#include "platform/pager.h"
#include "platform/stop_signal.h"
#include "programs/bulletin_view.h"
#include "programs/tool_main.h"

namespace {

constexpr int kStandardOutput = 1;  // the same descriptor on every system

constexpr std::string_view kCommand = "bbsview";
constexpr std::string_view kCopyright = "Copyright (C) 2026, The Vesperton Team";

constexpr vesperton::OptionSpec kOptionSpecs[] = {
    {"--ansi", "", "write it as an ANSI file with a SAUCE record"},
    {"--author", "NAME", "the author in the SAUCE record (with --ansi)"},
    {"--group", "NAME", "the group in the SAUCE record (with --ansi)"},
    {"--html", "", "write it as one self-contained web page"},
    {"--text", "", "write it as plain UTF-8 text without colours"},
    {"--output", "FILE",
     "write the --ansi, --html or --text form to FILE, replacing it in one step"},
};

std::string HelpText() {
  return "Usage: bbsview [OPTION]... BULLETIN\n"
         "Shows a bulletin as the host's callers see it: colours, box characters and\n"
         "\"-- more --\" pauses, or the pager ($PAGER, else less -R) for a bulletin taller\n"
         "than the window; piped or redirected, it prints plain UTF-8 text. With --ansi,\n"
         "--html or --text it writes the bulletin in that form to standard output or to the\n"
         "--output file. BULLETIN is found as the programs name it: \"bull5\" is BULL5.BBS.\n"
         "\nOptions:\n" +
         vesperton::DescribeOptions(kOptionSpecs, "end of the options: what follows is the file") +
         "\nExit status: 0 when done, 1 when the file cannot be read or the output written,\n"
         "2 for a usage error.\nSee bbsview(1) for more.\n";
}

enum class Output { View, Ansi, Html, Text };

struct Arguments {
  Output output = Output::View;
  std::string author;
  std::string group;
  std::string file;
  std::string outputFile;  // "" for standard output
};

// Fills arguments from the parsed command line; "" or what is wrong, naming the option.
std::string TakeArguments(const vesperton::ParsedArguments& parsed, Arguments* arguments) {
  std::string_view outputOption;
  for (const vesperton::GivenOption& option : parsed.options) {
    Output output = Output::View;
    if (option.name == "--ansi") output = Output::Ansi;
    if (option.name == "--html") output = Output::Html;
    if (option.name == "--text") output = Output::Text;
    if (output != Output::View) {
      if (!outputOption.empty() && outputOption != option.name) {
        return "options '" + std::string(outputOption) + "' and '" + std::string(option.name) +
               "' exclude each other";
      }
      outputOption = option.name;
      arguments->output = output;
    }
    if (option.name == "--author") arguments->author = option.value;
    if (option.name == "--group") arguments->group = option.value;
  }
  if (const vesperton::GivenOption* output = parsed.Last("--output")) {
    if (arguments->output == Output::View) {
      return "option '--output' goes with '--ansi', '--html' or '--text'";
    }
    arguments->outputFile = output->value;
  }
  for (std::string_view sauceOption : {"--author", "--group"}) {
    if (parsed.Last(sauceOption) != nullptr && arguments->output != Output::Ansi) {
      return "option '" + std::string(sauceOption) + "' goes only with '--ansi'";
    }
  }
  if (parsed.operands.empty()) return "no bulletin file named";
  if (parsed.operands.size() > 1)
    return "one bulletin file at a time, not '" + parsed.operands[1] + "' too";
  arguments->file = parsed.operands.front();
  return "";
}

// The file a bulletin name means, as the programs name their bulletins: ".BBS" added when the
// name has no extension, and found whatever the letter case of its name.
std::string BulletinPath(vesperton::FileSystem& files, std::string name) {
  if (std::filesystem::path(name).filename().string().find('.') == std::string::npos) {
    name += ".BBS";
  }
  return files.ResolveIgnoringCase(name);
}

// The export in outputFile, by atomic replacement: a failed run leaves the file as it was.
bool WriteOutputFile(vesperton::FileSystem& files, const std::string& outputFile,
                     const std::string& exported) {
  try {
    vesperton::ReplaceWholeFile(files, outputFile, exported);
    return true;
  } catch (const vesperton::StopError& stop) {
    std::fprintf(stderr, "bbsview: %s (%s)\n", stop.message().c_str(), stop.place().c_str());
    return false;
  }
}

// The lines the viewer shows: CR LF or a lone LF ends one, and text after the last is one more.
std::size_t LineCount(std::string_view bulletin) {
  const std::size_t ends =
      static_cast<std::size_t>(std::count(bulletin.begin(), bulletin.end(), '\n'));
  return ends + (bulletin.empty() || bulletin.back() == '\n' ? 0 : 1);
}

// A bulletin taller than the window goes through the pager, all pages at once, as git shows a
// long log. False when it did not (short enough, no pager, or the pager could not start).
bool ShownThroughPagerIfTall(const std::string& bulletin, const vesperton::ConsoleMode& mode) {
  if (!mode.smartTerminal || mode.rows <= 0) return false;
  if (LineCount(bulletin) <= static_cast<std::size_t>(mode.rows)) return false;
  const std::string pager = vesperton::PagerCommand();
  if (pager.empty()) return false;
  // The pager pages: the bulletin goes to it whole, in its colours, without pauses of its own.
  vesperton::ConsoleMode toPager = mode;
  toPager.inputIsTerminal = false;
  return vesperton::ShowThroughPager(pager, [&](int fd) {
           (void)vesperton::ShowBulletin(bulletin, toPager, /*inFd=*/-1, fd);
         }) == vesperton::PagerResult::Shown;
}

// The whole file in *contents, or the errno of the failure. The C library reads alike on every
// system (binary mode: the bytes as they are).
int ReadWholeFile(const std::string& name, std::string* contents) {
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno != 0 ? errno : ENOENT;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents->append(buffer, got);
  const int error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  return error;
}

// The local date on which the file was last written: the bulletin's date in its SAUCE record.
// Today's date when the file's time cannot be read. bbsview has one thread: std::localtime will do.
vesperton::CalendarDate FileDate(const std::string& name) {
  std::time_t when = std::time(nullptr);
  std::error_code error;
  const auto written = std::filesystem::last_write_time(name, error);
  if (!error) {
    when = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  }
  const std::tm* local = std::localtime(&when);
  if (local == nullptr) return {1970, 1, 1};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

std::string Exported(const Arguments& arguments, const std::string& bulletin) {
  switch (arguments.output) {
    case Output::Ansi: {
      vesperton::SauceFields sauce;
      sauce.title = vesperton::BulletinTitle(vesperton::ReadBulletinCells(bulletin));
      sauce.author = arguments.author;
      sauce.group = arguments.group;
      sauce.date = FileDate(arguments.file);
      return vesperton::ExportAnsi(bulletin, sauce);
    }
    case Output::Html:
      return vesperton::ExportHtml(bulletin);
    case Output::Text:
    case Output::View:
      break;
  }
  return vesperton::ExportText(bulletin);
}

// The program, once its standard descriptors are sure to be open (ToolMain).
int Run(int argc, char** argv) {
  const vesperton::ParsedArguments parsed =
      vesperton::ParseArguments(kOptionSpecs, vesperton::OperandOrder::Mixed, argc, argv);
  if (parsed.action == vesperton::CommandLineAction::ShowHelp) {
    return vesperton::PrintToStandardOutput(HelpText());
  }
  if (parsed.action == vesperton::CommandLineAction::ShowVersion) {
    return vesperton::PrintToStandardOutput(vesperton::VersionText(kCommand, kCopyright));
  }
  Arguments arguments;
  std::string usageError = parsed.error;
  if (usageError.empty()) usageError = TakeArguments(parsed, &arguments);
  if (!usageError.empty()) {
    std::fputs(vesperton::UsageErrorText(kCommand, usageError).c_str(), stderr);
    return 2;
  }
  const std::unique_ptr<vesperton::FileSystem> files = vesperton::NewNativeFileSystem();
  arguments.file = BulletinPath(*files, arguments.file);
  std::string bulletin;
  if (const int error = ReadWholeFile(arguments.file, &bulletin); error != 0) {
    std::fprintf(stderr, "bbsview: %s: %s\n", arguments.file.c_str(),
                 vesperton::StopMessageForErrno(error));
    return 1;
  }
  if (!arguments.outputFile.empty()) {
    return WriteOutputFile(*files, arguments.outputFile, Exported(arguments, bulletin)) ? 0 : 1;
  }
  if (arguments.output != Output::View) {
    if (vesperton::WriteFully(kStandardOutput, Exported(arguments, bulletin))) return 0;
    std::fprintf(stderr, "bbsview: standard output: %s\n", vesperton::StopMessageForErrno(errno));
    return 1;
  }
  // Ctrl-C during a "-- more --" wait must end the wait, not the process in raw mode.
  vesperton::InstallStopSignalHandlers();
  const vesperton::ConsoleMode mode = vesperton::ConsoleMode::Detect();
  if (ShownThroughPagerIfTall(bulletin, mode)) return 0;
  if (vesperton::ShowBulletin(bulletin, mode, /*inFd=*/0, /*outFd=*/1)) return 0;
  const int stopSignal = vesperton::PendingStopSignal();
  return stopSignal != 0 ? 128 + stopSignal : 1;
}

}  // namespace

int main(int argc, char** argv) { return vesperton::ToolMain(kCommand, Run, argc, argv); }
