#include "programs/main_flow.h"

#include <algorithm>

#include "base/stop_request.h"
#include "bulletin/heading.h"
#include "bulletin/summary.h"
#include "programs/scan_output.h"
#include "programs/status_screen.h"
#include "programs/summary_screen_lines.h"
#include "scan/call_scanner.h"
#include "programs/command_line.h"
#include "scan/report_dates.h"
#include "bulletin/bulletin_writer.h"
#include "log/line_reader.h"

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

class MainFlow {
 public:
  MainFlow(const Variant& variant, RunEnvironment& environment)
      : variant_(variant),
        environment_(environment),
        screen_(environment.display, environment.clock, environment.speaker) {}

  void Run() {
    dates_ = environment_.reportDate
                 ? ReportDatesOf(*environment_.reportDate)
                 : ComputeReportDates(environment_.clock.Today(), variant_.reportDay);
    screen_.ClearForRun();
    settings_ = ReadCommandLine(environment_.commandTail, variant_.commandLine);
    DrawStatusScreen();
    if (environment_.files.Exists(PathOf(std::string(kLogName)))) {
      ReadTheLog();
    } else {
      ReportMissingLog();
    }
    ShowClosingScreen();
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

  void ReadTheLog() {
    screen_.ShowStatus("Opening the ACTIVITY.LOG ");
    LineReader log =
        LineReader::Open(environment_.files, PathOf(std::string(kLogName)), std::string(kLogName));
    std::string shownName = settings_.bulletinBaseName + ".BBS";
    BulletinWriter bulletin(environment_.files, PathOf(shownName), shownName,
                            PathOf(std::string(kLogName)));
    screen_.Pause(variant_.pauseAfterOpening);
    bulletin.Write(BulletinHeading(variant_.bulletinTitle));
    screen_.ShowStatus("Parsing LOG for " + dates_.dash);

    ScanOutput output(variant_, screen_, bulletin);
    CallScanner scanner(dates_, CountsNewUsers(variant_), output);
    while (!log.AtEnd()) {
      CheckForStopSignal();
      scanner.Take(log.ReadLine());
    }
    scanner.Finish();

    screen_.ClearLogWindow();
    if (variant_.sortsRows) {
      screen_.ShowStatus("Sorting the output....   ");
      output.SortAndWriteRows();
    }
    WriteSummary(scanner.totals(), bulletin);
    log.Close();
    // A stop asked for after the last line was scanned still keeps the old bulletin.
    CheckForStopSignal();
    bulletin.Commit();
    if (variant_.signalWhenDone) screen_.SoundSignal();
    screen_.ShowStatus("Th-th-that's all, folks! ");
  }

  // The rest of the bulletin, and the day's figures on the screen.
  void WriteSummary(const DayTotals& totals, BulletinWriter& bulletin) {
    SummaryInput input;
    input.kind = variant_.summary;
    input.totals = totals;
    input.minutesAvailable = settings_.minutesAvailable;
    input.creditLine = variant_.creditLine;
    bulletin.Write(SummaryLines(input));
    screen_.ShowSummary(SummaryScreenLines(input));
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
