// bbsview [--ansi [--author NAME] [--group NAME] | --html | --text] FILE.BBS
// Without an option: shows a bulletin as the host's callers see it, colours, box characters and
// "-- more --" pauses included; piped or redirected, it prints plain UTF-8 text.
// With one: writes the bulletin to standard output as an ANSI file with a SAUCE record, as a
// self-contained web page, or as plain UTF-8 text.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "platform/console_mode.h"
#include "platform/stop_signal.h"
#include "tools/ansi_export.h"
#include "tools/bulletin_cells.h"
#include "tools/bulletin_view.h"
#include "tools/html_export.h"
#include "tools/text_export.h"

namespace {

constexpr int kStandardOutput = 1;  // the same descriptor on every system

constexpr const char* kUsage =
    "usage: bbsview [--ansi [--author NAME] [--group NAME] | --html | --text] FILE.BBS\n"
    "Shows a bulletin as callers see it; with an option, writes it to standard output:\n"
    "  --ansi   as an ANSI file with a SAUCE record (--author, --group fill its fields)\n"
    "  --html   as one self-contained web page\n"
    "  --text   as plain UTF-8 text without colours\n";

enum class Output { kView, kAnsi, kHtml, kText };

struct Arguments {
  Output output = Output::kView;
  std::string author;
  std::string group;
  const char* file = nullptr;
};

// Fills arguments from argv; false on anything it does not understand.
bool ParseArguments(int argc, char** argv, Arguments* arguments) {
  bool authorOrGroup = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    Output output = Output::kView;
    if (word == "--ansi") output = Output::kAnsi;
    if (word == "--html") output = Output::kHtml;
    if (word == "--text") output = Output::kText;
    if (output != Output::kView) {
      if (arguments->output != Output::kView) return false;  // one output at a time
      arguments->output = output;
    } else if ((word == "--author" || word == "--group") && i + 1 < argc) {
      (word == "--author" ? arguments->author : arguments->group) = argv[++i];
      authorOrGroup = true;
    } else if (!word.starts_with("--") && arguments->file == nullptr) {
      arguments->file = argv[i];
    } else {
      return false;
    }
  }
  if (authorOrGroup && arguments->output != Output::kAnsi) return false;
  return arguments->file != nullptr;
}

// The whole file in *contents, or the errno of the failure. The C library reads alike on every
// system (binary mode: the bytes as they are).
int ReadWholeFile(const char* name, std::string* contents) {
  errno = 0;
  std::FILE* file = std::fopen(name, "rb");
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
vesperton::CalendarDate FileDate(const char* name) {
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
    case Output::kAnsi: {
      vesperton::SauceFields sauce;
      sauce.title = vesperton::BulletinTitle(vesperton::ReadBulletinCells(bulletin));
      sauce.author = arguments.author;
      sauce.group = arguments.group;
      sauce.date = FileDate(arguments.file);
      return vesperton::ExportAnsi(bulletin, sauce);
    }
    case Output::kHtml:
      return vesperton::ExportHtml(bulletin);
    case Output::kText:
    case Output::kView:
      break;
  }
  return vesperton::ExportText(bulletin);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, &arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string bulletin;
  if (const int error = ReadWholeFile(arguments.file, &bulletin); error != 0) {
    std::fprintf(stderr, "bbsview: %s: %s\n", arguments.file,
                 vesperton::StopMessageForErrno(error));
    return 1;
  }
  if (arguments.output != Output::kView) {
    if (vesperton::WriteFully(kStandardOutput, Exported(arguments, bulletin))) return 0;
    std::fprintf(stderr, "bbsview: standard output: %s\n", vesperton::StopMessageForErrno(errno));
    return 1;
  }
  // Ctrl-C during a "-- more --" wait must end the wait, not the process in raw mode.
  vesperton::InstallStopSignalHandlers();
  const vesperton::ConsoleMode mode = vesperton::ConsoleMode::Detect();
  if (vesperton::ShowBulletin(bulletin, mode, /*inFd=*/0, /*outFd=*/1)) return 0;
  const int stopSignal = vesperton::PendingStopSignal();
  return stopSignal != 0 ? 128 + stopSignal : 1;
}
