/*
 * Keeps the pending stop signal in one sig_atomic_t that a handler writes and the run polls;
 * CheckForStopSignal turns any nonzero value into StopRequested.
 */
#include "base/stop_request.h"

#include <csignal>

namespace vesperton {
namespace {

volatile std::sig_atomic_t pendingStopSignal = 0;

}  // namespace

void RequestStop(int signalNumber) { pendingStopSignal = signalNumber; }

int PendingStopSignal() { return pendingStopSignal; }

void CheckForStopSignal() {
  if (int signalNumber = PendingStopSignal(); signalNumber != 0) throw StopRequested{signalNumber};
}

}  // namespace vesperton
