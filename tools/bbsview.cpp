// bbsview [--ansi [--author NAME] [--group NAME] | --html | --text] FILE.BBS
// Without an option: shows a bulletin as the host's callers see it, colours, box characters and
// "-- more --" pauses included; piped or redirected, it prints plain UTF-8 text.
// With one: writes the bulletin to standard output as an ANSI file with a SAUCE record, as a
// self-contained web page, or as plain UTF-8 text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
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

// The whole file in *contents, or the errno of the failure.
int ReadWholeFile(const char* name, std::string* contents) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      contents->append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  close(fd);
  return error;
}

// The local date on which the file was last written: the bulletin's date in its SAUCE record.
vesperton::CalendarDate FileDate(const char* name) {
  struct stat status {};
  std::time_t when = std::time(nullptr);
  if (stat(name, &status) == 0) when = status.st_mtime;
  std::tm local{};
  localtime_r(&when, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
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
    if (vesperton::WriteFully(STDOUT_FILENO, Exported(arguments, bulletin))) return 0;
    std::fprintf(stderr, "bbsview: standard output: %s\n", vesperton::StopMessageForErrno(errno));
    return 1;
  }
  // Ctrl-C during a "-- more --" wait must end the wait, not the process in raw mode.
  vesperton::InstallStopSignalHandlers();
  const vesperton::ConsoleMode mode = vesperton::ConsoleMode::Detect();
  if (vesperton::ShowBulletin(bulletin, mode, STDIN_FILENO, STDOUT_FILENO)) return 0;
  const int stopSignal = vesperton::PendingStopSignal();
  return stopSignal != 0 ? 128 + stopSignal : 1;
}
