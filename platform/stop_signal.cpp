#include "platform/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace vesperton {
namespace {

volatile std::sig_atomic_t pending_stop_signal = 0;

extern "C" void RecordStopSignal(int signal_number) { pending_stop_signal = signal_number; }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep or a read returns early so the flag is seen
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int PendingStopSignal() { return pending_stop_signal; }

void CheckForStopSignal() {
  if (int signal_number = PendingStopSignal(); signal_number != 0) throw StopRequested{signal_number};
}

void SetPendingStopSignalForTest(int signal_number) { pending_stop_signal = signal_number; }

}  // namespace vesperton
