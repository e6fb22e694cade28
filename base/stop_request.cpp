#include "base/stop_request.h"

#include <csignal>

namespace vesperton {
namespace {

volatile std::sig_atomic_t pendingStopSignal = 0;

}  // namespace

void RequestStop(int signal_number) { pendingStopSignal = signal_number; }

int PendingStopSignal() { return pendingStopSignal; }

void CheckForStopSignal() {
  if (int signal_number = PendingStopSignal(); signal_number != 0)
    throw StopRequested{signal_number};
}

}  // namespace vesperton
