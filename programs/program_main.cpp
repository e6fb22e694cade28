#include "programs/program_main.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "console/transcript_display.h"
#include "platform/bell_speaker.h"
#include "platform/console_mode.h"
#include "platform/native_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_signal.h"
#include "platform/system_clock.h"
#include "platform/terminal_display.h"
#include "programs/main_flow.h"
#include "programs/program_options.h"
#include "programs/usage_text.h"
#include "text/number_text.h"

namespace vesperton {
namespace {

// Shows nothing at all: --quiet without a terminal.
class QuietDisplay : public Display {
 public:
  bool ShowsCells() const override { return false; }
};

// Without a terminal: the plain transcript, or nothing at all when asked to be quiet. Neither
// shows cells, so the run makes no pauses and sounds no tones for them. A terminal too small for
// the status screen gets the transcript too, after a note on why.
std::unique_ptr<Display> MakeDisplay(const ConsoleMode& mode, bool quiet) {
  if (!mode.smartTerminal && quiet) return std::make_unique<QuietDisplay>();
  if (!mode.smartTerminal) return std::make_unique<TranscriptDisplay>(stdout);
  if (!mode.FitsStatusScreen()) {
    std::printf(
        "The terminal is %dx%d, smaller than the 80x25 status screen: a plain transcript "
        "follows.\n",
        mode.columns, mode.rows);
    return std::make_unique<TranscriptDisplay>(stdout);
  }
  TerminalDisplay::Options options;
  options.colour = mode.colour;
  return std::make_unique<TerminalDisplay>(options);
}

std::unique_ptr<Speaker> MakeSpeaker(const ConsoleMode& mode) {
  if (!mode.DrawsStatusScreen()) return std::make_unique<SilentSpeaker>();
  return std::make_unique<BellSpeaker>();
}

void PrintStopMessage(const Variant& variant, const StopError& stop) {
  std::fprintf(stderr, "%s in module %.*s at address %s\n", stop.message().c_str(),
               static_cast<int>(variant.moduleName.size()), variant.moduleName.data(),
               stop.place().c_str());
  std::fflush(stderr);
}

void ReportStop(const Variant& variant, const StopError& stop, const ConsoleMode& mode) {
  PrintStopMessage(variant, stop);
  if (mode.inputIsTerminal && mode.outputIsTerminal) {
    std::fputs("Hit any key to return to system\n", stderr);
    std::fflush(stderr);
    WaitForKey();
  }
}

// The run's own status, unless a stop signal came too late for the run to see it (in the last
// pause, or while the stop message waited for its key): the caller must still learn of it.
int EndOfRun(int status) {
  if (const int signalNumber = PendingStopSignal(); signalNumber != 0) EndBySignal(signalNumber);
  return status;
}

// After a normal run: the line that stays on a terminal once the status screen is gone, a
// missing log on standard error (cron mails it, the journal keeps it), then the warnings.
void ReportRunEnd(const RunResult& result, const ConsoleMode& mode) {
  if (mode.DrawsStatusScreen()) {
    if (result.logFound) {
      std::printf("%s written: %s, %s used\n", result.bulletinName.c_str(),
                  Counted(result.calls, "call", "calls").c_str(),
                  Counted(result.minutesUsed, "minute", "minutes").c_str());
    }
    std::fflush(stdout);
  }
  if (!result.logFound) {
    std::fputs("warning: ACTIVITY.LOG not found! No bulletin was written.\n", stderr);
  }
  for (const std::string& warning : result.warnings) {
    std::fprintf(stderr, "%s\n", warning.c_str());
  }
}

// A run that follows the log tells of failures it survives and of warnings at once, on
// standard error: a service's journal keeps them.
class FollowReportsOnStandardError : public FollowReports {
 public:
  explicit FollowReportsOnStandardError(const Variant& variant) : variant_(variant) {}
  void Fault(const StopError& stop) override { PrintStopMessage(variant_, stop); }
  void Warning(const std::string& warning) override {
    std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(stderr);
  }

 private:
  const Variant& variant_;
};

int RunProgram(const Variant& variant, const ProgramOptions& options) {
  const ConsoleMode mode = ConsoleMode::Detect();
  SystemClock clock;
  const std::unique_ptr<FileSystem> files = NewNativeFileSystem();
  std::unique_ptr<Speaker> speaker = MakeSpeaker(mode);
  std::unique_ptr<Display> display = MakeDisplay(mode, options.quiet);
  RunEnvironment environment{clock,
                             *speaker,
                             *display,
                             *files,
                             "",
                             options.commandTail,
                             options.reportDate,
                             &ThreadsWithoutStopSignals()};
  FollowReportsOnStandardError followReports(variant);
  if (options.follow) environment.follow = &followReports;
  // Unwinding out of the run has dropped the temporary file; the display goes with the run, so
  // the terminal is given back before anything else is shown or the program ends.
  RunResult result;
  try {
    const std::unique_ptr<Display> shown = std::move(display);
    result = RunMainFlow(variant, environment);
  } catch (const StopError& stop) {
    ReportStop(variant, stop, mode);
    return 1;
  } catch (const std::bad_alloc&) {
    ReportStop(variant, StopError("Out of memory", "scan ACTIVITY.LOG"), mode);
    return 1;
  } catch (const StopRequested& request) {
    EndBySignal(request.signalNumber);
  }
  if (PendingStopSignal() == 0) {
    std::fflush(stdout);
    ReportRunEnd(result, mode);
  }
  return 0;
}

}  // namespace

int ProgramMain(const Variant& variant, int argc, char** argv) {
  OpenNullOnClosedStandardDescriptors();
  const ProgramOptions options = ReadProgramOptions(argc, argv);
  switch (options.action) {
    case CommandLineAction::ShowHelp:
      return PrintToStandardOutput(HelpText(variant));
    case CommandLineAction::ShowVersion:
      return PrintToStandardOutput(VersionText(CommandName(variant), variant.startCopyright));
    case CommandLineAction::UsageError:
      std::fputs(UsageErrorText(CommandName(variant), options.usageError).c_str(), stderr);
      return 2;
    case CommandLineAction::Run:
      break;
  }
  InstallStopSignalHandlers();
  return EndOfRun(RunProgram(variant, options));
}

}  // namespace vesperton
