#include "programs/main_flow.h"

#include <algorithm>
#include <optional>

#include "base/stop_request.h"
#include "bulletin/bulletin_composer.h"
#include "bulletin/bulletin_writer.h"
#include "log/line_reader.h"
#include "programs/command_line.h"
#include "programs/status_screen.h"
#include "programs/summary_screen_lines.h"
#include "scan/call_scanner.h"
#include "scan/log_survey.h"
#include "scan/report_dates.h"

namespace vesperton {
namespace {

constexpr std::string_view kLogName = "ACTIVITY.LOG";

// DOS names use backslashes between directories; the board's directory prefixes a relative name.
std::string PathInBoardDirectory(FileSystem& files, const std::string& directory,
                                 std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!directory.empty() && (name.empty() || name.front() != '/')) name = directory + "/" + name;
  return files.ResolveIgnoringCase(name);
}

// Where the scan's findings go: each line taken up scrolls through the log window; each remote
// call, when it ends, goes to the bulletin and its row is echoed on the bottom line. Local calls
// make no row.
class ScanToScreenAndBulletin final : public ScanSink {
 public:
  ScanToScreenAndBulletin(StatusScreen& screen, BulletinComposer& bulletin)
      : screen_(screen), bulletin_(bulletin) {}

  void LineTakenUp(std::string_view line) override { screen_.ShowLogLine(line); }
  void CallEnded(const CallRecord& call) override {
    if (call.isLocal) return;
    screen_.EchoRow(bulletin_.AddCall(call).rowScreenText);
  }

 private:
  StatusScreen& screen_;
  BulletinComposer& bulletin_;
};

class MainFlow {
 public:
  MainFlow(const Variant& variant, RunEnvironment& environment)
      : variant_(variant),
        environment_(environment),
        screen_(environment.display, environment.clock, environment.speaker) {}

  RunResult Run() {
    reportDay_ = environment_.reportDate
                     ? *environment_.reportDate
                     : ReportDayOf(environment_.clock.Today(), variant_.reportDay);
    dates_ = ReportDatesOf(reportDay_);
    screen_.ClearForRun();
    settings_ = ReadCommandLine(environment_.commandTail, variant_.commandLine);
    result_.warnings = CommandLineWarnings(environment_.commandTail, variant_.commandLine);
    DrawStatusScreen();
    // Looked up once: the log the run checked for is the one it reads.
    const std::string logPath = PathOf(std::string(kLogName));
    result_.logFound = environment_.files.Exists(logPath);
    if (result_.logFound) {
      ReadTheLog(logPath);
    } else {
      ReportMissingLog();
    }
    ShowClosingScreen();
    return std::move(result_);
  }

 private:
  std::string PathOf(std::string name) const {
    return PathInBoardDirectory(environment_.files, environment_.directory, std::move(name));
  }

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

  void ReadTheLog(const std::string& logPath) {
    screen_.ShowStatus("Opening the ACTIVITY.LOG ");
    LineReader log = LineReader::Open(environment_.files, logPath, std::string(kLogName),
                                      environment_.readAheadThreads);
    std::string shownName = settings_.bulletinBaseName + ".BBS";
    BulletinWriter file(environment_.files, PathOf(shownName), shownName, logPath);
    screen_.Pause(variant_.pauseAfterOpening);
    BulletinComposer bulletin(variant_.bulletin, file);
    screen_.ShowStatus("Parsing LOG for " + dates_.dash);

    ScanToScreenAndBulletin sink(screen_, bulletin);
    CallScanner scanner(dates_, CountsNewUsers(variant_), sink);
    LogSurvey survey;
    while (!log.AtEnd()) {
      CheckForStopSignal();
      const std::string_view line = log.ReadLine();
      survey.See(line);
      scanner.Take(line);
    }
    scanner.Finish();
    std::optional<std::string> endMarkWarning = log.EndMarkWarning();

    screen_.ClearLogWindow();
    if (variant_.bulletin.rowOrder == RowOrder::LogonTime) {
      screen_.ShowStatus("Sorting the output....   ");
      bulletin.SortKeptRows();
      screen_.ShowStatus("Creating the bulletin.");
    }
    bulletin.Finish(scanner.totals(), settings_.minutesAvailable);
    screen_.ShowSummary(
        SummaryScreenLines(bulletin.SummaryOf(scanner.totals(), settings_.minutesAvailable)));
    log.Close();
    // A stop asked for after the last line was scanned still keeps the old bulletin.
    CheckForStopSignal();
    file.Commit();
    result_.bulletinName = shownName;
    result_.calls = scanner.totals().calls;
    result_.minutesUsed = scanner.totals().minutesUsed;
    // The same-day program's day is still running, unless --date named a day of its own.
    const ReportDayState dayState =
        variant_.reportDay == ReportDay::Today && !environment_.reportDate
            ? ReportDayState::StillRunning
            : ReportDayState::Over;
    const bool countedACall = scanner.totals().calls + scanner.totals().localLogins > 0;
    for (std::string& warning :
         LogSurveyWarnings(survey, reportDay_, reportDay_, dayState, countedACall)) {
      result_.warnings.push_back(std::move(warning));
    }
    if (endMarkWarning) result_.warnings.push_back(std::move(*endMarkWarning));
    if (variant_.signalWhenDone) screen_.SoundSignal();
    screen_.ShowStatus("Th-th-that's all, folks! ");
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
  CalendarDate reportDay_;
  ReportDates dates_;
  ReportSettings settings_;
  RunResult result_;
};

}  // namespace

RunResult RunMainFlow(const Variant& variant, RunEnvironment& environment) {
  return MainFlow(variant, environment).Run();
}

}  // namespace vesperton
