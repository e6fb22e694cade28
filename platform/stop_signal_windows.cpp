#include "platform/stop_signal_windows.h"

#include <csignal>
#include <utility>

#include "base/stop_request.h"
#include "platform/stop_signal.h"

namespace vesperton {

HANDLE StopEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnConsoleControl(DWORD controlType) {
  switch (controlType) {
    case CTRL_C_EVENT:
      RequestStop(SIGINT);
      break;
    case CTRL_BREAK_EVENT:
      RequestStop(SIGBREAK);
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RequestStop(SIGTERM);
      SetEvent(StopEvent());
      // Windows ends the process as soon as this handler returns from one of these events.
      // Holding on gives the main thread the time to drop the half-written bulletin; its exit
      // ends this thread too.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
  SetEvent(StopEvent());
  return TRUE;
}

void InstallStopSignalHandlers() {
  StopEvent();  // made now, not first on the handler's thread
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// The way the system's own handler ends a console program on every control event, so that cmd
// and a batch file see an interrupted program ("^C", "Terminate batch job"), not a status of ours.
void EndBySignal(int) { ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT)); }

namespace {

// Console control events come on a thread the system makes for them; no other thread sees them.
class PlainThreads : public ThreadStarter {
 public:
  std::thread StartThread(std::function<void()> body) override {
    return std::thread(std::move(body));
  }
};

}  // namespace

ThreadStarter& ThreadsWithoutStopSignals() {
  static PlainThreads threads;
  return threads;
}

}  // namespace vesperton
