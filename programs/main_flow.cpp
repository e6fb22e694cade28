#include "programs/main_flow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "base/stop_request.h"
#include "bulletin/bulletin_composer.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/row_text.h"
#include "log/growing_log.h"
#include "log/line_reader.h"
#include "programs/command_line.h"
#include "programs/status_screen.h"
#include "programs/summary_screen_lines.h"
#include "scan/call_scanner.h"
#include "scan/log_survey.h"
#include "scan/report_dates.h"
#include "text/number_text.h"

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

// The scan's one loop over the log's lines, for a single run and for each look of a run that
// follows the log.
void ScanLines(LineReader& log, LogSurvey& survey, CallScanner& scanner) {
  while (!log.AtEnd()) {
    CheckForStopSignal();
    const std::string_view line = log.ReadLine();
    survey.See(line);
    scanner.Take(line);
  }
}

// A day's bulletin as the calls and totals that make it.
struct BulletinContent {
  std::vector<CallRecord> calls;  // remote calls, in the order they ended
  DayTotals totals;

  bool operator==(const BulletinContent&) const = default;
};

// Keeps the remote calls that end.
class KeepRemoteCalls final : public ScanSink {
 public:
  explicit KeepRemoteCalls(std::vector<CallRecord>& calls) : calls_(calls) {}
  void LineTakenUp(std::string_view) override {}
  void CallEnded(const CallRecord& call) override {
    if (!call.isLocal) calls_.push_back(call);
  }

 private:
  std::vector<CallRecord>& calls_;
};

// The report day's scan of a log that is still growing: the lines so far go through the log
// window, the calls that ended are kept, and the log's end is applied to a copy whenever the
// bulletin is wanted, so that the scan can take the lines still to come.
class FollowedDay final : public ScanSink {
 public:
  FollowedDay(CalendarDate day, const Variant& variant, StatusScreen& screen)
      : day_(day),
        dates_(ReportDatesOf(day)),
        rowStyle_(variant.bulletin.rowStyle),
        screen_(screen),
        scanner_(dates_, CountsNewUsers(variant), *this) {}
  FollowedDay(const FollowedDay&) = delete;
  FollowedDay& operator=(const FollowedDay&) = delete;

  CalendarDate day() const { return day_; }
  const LogSurvey& survey() const { return survey_; }

  void TakeLines(LineReader& lines) { ScanLines(lines, survey_, scanner_); }

  // The bulletin a single run would write if the log ended here.
  BulletinContent AtTheEnd() const {
    BulletinContent content{calls_, {}};
    KeepRemoteCalls sink(content.calls);
    CallScanner finished(scanner_, sink);
    finished.Finish();
    content.totals = finished.totals();
    return content;
  }

  void LineTakenUp(std::string_view line) override { screen_.ShowLogLine(line); }
  void CallEnded(const CallRecord& call) override {
    if (call.isLocal) return;
    calls_.push_back(call);
    MakeRowTexts(call, rowStyle_, &row_);
    screen_.EchoRow(row_.rowScreenText);
  }

 private:
  const CalendarDate day_;
  const ReportDates dates_;  // the scanner refers to them
  const RowStyle rowStyle_;
  StatusScreen& screen_;
  CallScanner scanner_;
  LogSurvey survey_;
  std::vector<CallRecord> calls_;
  RowTexts row_;
};

// "07:42:10"
std::string TimeOfDayText(float secondsSinceMidnight) {
  const int seconds = static_cast<int>(secondsSinceMidnight);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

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
    if (environment_.follow != nullptr) FollowTheLog(logPath);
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
    ScanLines(log, survey, scanner);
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
    const bool countedACall = scanner.totals().calls + scanner.totals().localLogins > 0;
    for (std::string& warning :
         LogSurveyWarnings(survey, reportDay_, reportDay_, ReportDayStateNow(), countedACall)) {
      result_.warnings.push_back(std::move(warning));
    }
    if (endMarkWarning) result_.warnings.push_back(std::move(*endMarkWarning));
    if (variant_.signalWhenDone) screen_.SoundSignal();
    screen_.ShowStatus("Th-th-that's all, folks! ");
  }

  [[noreturn]] void FollowTheLog(const std::string& logPath) {
    FollowReports& reports = *environment_.follow;
    for (std::string& warning : result_.warnings) WarnOnce(warning);
    const std::unique_ptr<ChangeWatch> watch = environment_.files.WatchForChanges(logPath);
    std::optional<GrowingLog> log;
    std::unique_ptr<FollowedDay> day;
    for (;;) {
      CheckForStopSignal();
      const CalendarDate reportDay = ReportDayNow();
      if (day == nullptr || day->day() != reportDay) {
        reportDay_ = reportDay;
        dates_ = ReportDatesOf(reportDay);
        day = std::make_unique<FollowedDay>(reportDay, variant_, screen_);
        log.emplace(environment_.files, logPath, std::string(kLogName),
                    environment_.readAheadThreads);
        written_.reset();
      }
      try {
        LookAndWrite(*log, day);
        lastFault_.clear();
      } catch (const StopError& stop) {
        // A fault that stays (a log nobody may read) is told once, not at every look.
        const std::string fault = stop.message() + " at " + stop.place();
        if (fault != lastFault_) reports.Fault(stop);
        lastFault_ = fault;
        screen_.ShowStatusAlone("Not written: see errors");
      }
      screen_.Present();
      watch->Wait(TimeUntilNextLook());
    }
  }

  CalendarDate ReportDayNow() {
    return environment_.reportDate ? *environment_.reportDate
                                   : ReportDayOf(environment_.clock.Today(), variant_.reportDay);
  }

  // A look at least a minute apart, and just after midnight when the day moves on then.
  std::chrono::milliseconds TimeUntilNextLook() {
    constexpr double kLongestWait = 60.0;
    double seconds = kLongestWait;
    if (!environment_.reportDate) {
      constexpr double kSecondsPerDay = 24 * 60 * 60;
      constexpr double kPastMidnight = 0.05;
      seconds = std::min(
          seconds, kSecondsPerDay - environment_.clock.SecondsSinceMidnight() + kPastMidnight);
    }
    return std::chrono::milliseconds(static_cast<long long>(std::max(seconds, 0.0) * 1000));
  }

  // Takes up what the log brought since the last look, and writes the bulletin when that is
  // due. A failed write leaves written_ as it was: the next change tries again.
  void LookAndWrite(GrowingLog& log, std::unique_ptr<FollowedDay>& day) {
    const GrowingLog::Look look = log.LookAgain();
    if (look == GrowingLog::Look::Missing) {
      if (!waitingForLog_) screen_.ShowStatusAlone("Waiting for ACTIVITY.LOG");
      waitingForLog_ = true;
      return;
    }
    if (look == GrowingLog::Look::Unchanged) return;
    if (waitingForLog_ || look == GrowingLog::Look::StartedAgain) {
      screen_.ShowStatusAlone("Parsing LOG for " + dates_.dash);
    }
    waitingForLog_ = false;
    if (look == GrowingLog::Look::StartedAgain) {
      day = std::make_unique<FollowedDay>(day->day(), variant_, screen_);
    }
    log.TakeNewLines([&day](LineReader& lines) { day->TakeLines(lines); });
    BulletinContent content = day->AtTheEnd();
    // The previous day's bulletin is written once; again only where a late line changed it.
    if (written_ && variant_.reportDay == ReportDay::Yesterday && content == *written_) return;
    WriteBulletin(content, log.path(), log.EndMarkWarning(), *day);
    written_ = std::move(content);
  }

  void WriteBulletin(const BulletinContent& content, const std::string& logPath,
                     std::optional<std::string> endMarkWarning, const FollowedDay& day) {
    const std::string shownName = settings_.bulletinBaseName + ".BBS";
    {
      BulletinWriter file(environment_.files, PathOf(shownName), shownName, logPath);
      BulletinComposer bulletin(variant_.bulletin, file);
      for (const CallRecord& call : content.calls) bulletin.AddCall(call);
      bulletin.SortKeptRows();
      bulletin.Finish(content.totals, settings_.minutesAvailable);
      CheckForStopSignal();
      file.Commit();
    }
    const std::string time = TimeOfDayText(environment_.clock.SecondsSinceMidnight());
    screen_.ShowBulletinWritten(
        shownName + " written: " + Counted(content.totals.calls, "call", "calls") + ", " + time,
        Counted(content.totals.calls, "call", "calls") + ", " +
            Counted(content.totals.minutesUsed, "minute", "minutes") + " used",
        time);
    // The log is still being written: that its dated lines have not reached the report day yet
    // is no news, as for a day still running.
    const bool countedACall = content.totals.calls + content.totals.localLogins > 0;
    for (std::string& warning : LogSurveyWarnings(day.survey(), reportDay_, reportDay_,
                                                  ReportDayState::StillRunning, countedACall)) {
      WarnOnce(warning);
    }
    if (endMarkWarning) WarnOnce(*endMarkWarning);
  }

  // The same-day program's day is still running, unless --date named a day of its own.
  ReportDayState ReportDayStateNow() const {
    return variant_.reportDay == ReportDay::Today && !environment_.reportDate
               ? ReportDayState::StillRunning
               : ReportDayState::Over;
  }

  void WarnOnce(const std::string& warning) {
    if (warningsGiven_.insert(warning).second) environment_.follow->Warning(warning);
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
  // While following: the bulletin last written for the report day, the warnings given.
  std::optional<BulletinContent> written_;
  bool waitingForLog_ = false;
  std::string lastFault_;  // the fault of the last look, "" after one that went well
  std::set<std::string> warningsGiven_;
};

}  // namespace

RunResult RunMainFlow(const Variant& variant, RunEnvironment& environment) {
  return MainFlow(variant, environment).Run();
}

}  // namespace vesperton
