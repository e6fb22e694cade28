#include "programs/program_main.h"

#include <cstdio>
#include <memory>
#include <new>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "platform/bell_speaker.h"
#include "platform/console_mode.h"
#include "platform/stop_signal.h"
#include "platform/system_clock.h"
#include "platform/terminal_display.h"
#include "platform/transcript_display.h"
#include "programs/main_flow.h"
#include "scan/command_line.h"

namespace vesperton {
namespace {

std::unique_ptr<Display> MakeDisplay(const ConsoleMode& mode) {
  if (!mode.smartTerminal) return std::make_unique<TranscriptDisplay>(stdout);
  TerminalDisplay::Options options;
  options.colour = mode.colour;
  return std::make_unique<TerminalDisplay>(options);
}

std::unique_ptr<Speaker> MakeSpeaker(const ConsoleMode& mode) {
  if (!mode.smartTerminal) return std::make_unique<SilentSpeaker>();
  return std::make_unique<BellSpeaker>();
}

void ReportStop(const Variant& variant, const StopError& stop, const ConsoleMode& mode) {
  std::fprintf(stderr, "%s in module %.*s at address %s\n", stop.message().c_str(),
               static_cast<int>(variant.moduleName.size()), variant.moduleName.data(),
               stop.place().c_str());
  if (mode.inputIsTerminal && mode.outputIsTerminal) {
    std::fputs("Hit any key to return to system\n", stderr);
    std::fflush(stderr);
    WaitForKey();
  }
}

}  // namespace

int ProgramMain(const Variant& variant, int argc, char** argv) {
  InstallStopSignalHandlers();
  const ConsoleMode mode = ConsoleMode::Detect();
  SystemClock clock;
  std::unique_ptr<Speaker> speaker = MakeSpeaker(mode);
  std::unique_ptr<Display> display = MakeDisplay(mode);
  RunEnvironment environment{clock, *speaker, *display, "", JoinCommandTail(argc, argv)};
  try {
    int status = RunMainFlow(variant, environment);
    display.reset();
    std::fflush(stdout);
    return status;
  } catch (const StopError& stop) {
    display.reset();  // the terminal is back before the message is shown
    ReportStop(variant, stop, mode);
    return 1;
  } catch (const std::bad_alloc&) {
    display.reset();
    ReportStop(variant, StopError("Out of memory", "scan ACTIVITY.LOG"), mode);
    return 1;
  } catch (const StopRequested& request) {
    display.reset();
    return 128 + request.signalNumber;
  }
}

}  // namespace vesperton
