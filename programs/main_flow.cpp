#include "programs/main_flow.h"

#include <algorithm>

#include "base/stop_request.h"
#include "bulletin/heading.h"
#include "platform/dos_names.h"
#include "platform/file_exists.h"
#include "programs/scan_run.h"
#include "programs/status_screen.h"
#include "scan/command_line.h"
#include "scan/line_classifier.h"
#include "scan/report_dates.h"
#include "textio/bulletin_writer.h"
#include "textio/line_reader.h"

namespace vesperton {
namespace {

constexpr std::string_view kLogName = "ACTIVITY.LOG";

// DOS names use backslashes between directories; the board's directory prefixes a relative name.
std::string PathInBoardDirectory(const std::string& directory, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!directory.empty() && (name.empty() || name.front() != '/')) name = directory + "/" + name;
  return ResolvePathIgnoringCase(name);
}

class MainFlow {
 public:
  MainFlow(const Variant& variant, RunEnvironment& environment)
      : variant_(variant),
        environment_(environment),
        screen_(environment.display, environment.clock, environment.speaker) {}

  void Run() {
    dates_ = ComputeReportDates(environment_.clock.Today(), variant_.reportDay);
    screen_.ClearForRun();
    settings_ = ReadCommandLine(environment_.commandTail, variant_.commandLine);
    DrawStatusScreen();
    if (FileExists(PathInBoardDirectory(environment_.directory, std::string(kLogName)))) {
      ReadTheLog();
    } else {
      ReportMissingLog();
    }
    ShowClosingScreen();
  }

 private:
  void DrawStatusScreen() {
    screen_.DrawFrame(variant_.screenTitle);
    screen_.ShowStatus("Checking for ACTIVITY.LOG");
    if (variant_.signalAtStart) screen_.SoundSignal();
    screen_.ShowCentredBottomLine(variant_.startCopyright);
    screen_.Pause(variant_.pauseAfterStart);
  }

  void ReportMissingLog() {
    screen_.SoundSignal();
    screen_.ShowNotice("ACTIVITY.LOG not found!");
    screen_.Pause(1);
    screen_.SoundSignal();
    screen_.Pause(variant_.pauseAfterMissingLogNotice);
  }

  void ReadTheLog() {
    screen_.ShowStatus("Opening the ACTIVITY.LOG ");
    LineReader log = LineReader::Open(
        PathInBoardDirectory(environment_.directory, std::string(kLogName)), std::string(kLogName));
    std::string shownName = settings_.bulletinBaseName + ".BBS";
    BulletinWriter bulletin(PathInBoardDirectory(environment_.directory, shownName), shownName);
    screen_.Pause(variant_.pauseAfterOpening);
    bulletin.Write(BulletinHeading(variant_.bulletinTitle));
    screen_.ShowStatus("Parsing LOG for " + dates_.dash);

    ScanRun run(variant_, dates_, settings_.minutesAvailable, screen_, bulletin);
    ScanLog(log, run);

    screen_.ClearLogWindow();
    if (variant_.sortsRows) {
      screen_.ShowStatus("Sorting the output....   ");
      run.SortAndWriteRows();
    }
    run.WriteSummary();
    log.Close();
    // A stop asked for after the last line was scanned still keeps the old bulletin.
    CheckForStopSignal();
    bulletin.Commit();
    if (variant_.signalWhenDone) screen_.SoundSignal();
    screen_.ShowStatus("Th-th-that's all, folks! ");
  }

  // One pass per line taken up; the last line of the log is left for DispatchLastLine.
  void ScanLog(LineReader& log, ScanRun& run) {
    const std::string_view& line = run.currentLine();
    if (!log.AtEnd()) SkipHostEvents(log, run);
    for (;;) {
      CheckForStopSignal();
      run.ClassifyLine();
      if (run.IsLogonOfAnotherDay()) SkipCallOfAnotherDay(log, run);
      screen_.ShowLogLine(line);
      run.DispatchLine();
      if (!log.AtEnd()) SkipHostEvents(log, run);
      if (log.AtEnd()) break;
    }
    run.ClassifyLine();
    run.DispatchLastLine();
  }

  // Plain reads up to the next separator line; the lines before it are neither shown nor
  // dispatched, but their activity still counts where the last logon date allows it.
  static void SkipCallOfAnotherDay(LineReader& log, ScanRun& run) {
    while (!log.AtEnd()) {
      run.ReadLine(log);
      run.ClassifyLine();
      if (run.lineKind() == LineKind::Separator) break;
    }
  }

  // Reads lines until one is not about the host itself, or the log ends.
  static void SkipHostEvents(LineReader& log, ScanRun& run) {
    do {
      run.ReadLine(log);
      if (log.AtEnd()) return;
    } while (run.IsHostEventLine());
  }

  void ShowClosingScreen() {
    screen_.ClearBottomLine();
    screen_.ShowClosingText(variant_.closingText);
    screen_.Pause(variant_.closingPause);
    screen_.ClearForExit();
  }

  const Variant& variant_;
  RunEnvironment& environment_;
  StatusScreen screen_;
  ReportDates dates_;
  ReportSettings settings_;
};

}  // namespace

int RunMainFlow(const Variant& variant, RunEnvironment& environment) {
  MainFlow(variant, environment).Run();
  return 0;
}

}  // namespace vesperton
