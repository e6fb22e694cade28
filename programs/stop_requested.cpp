/*
 * Throws StopRequested with the pending stop signal's number; zero means none pending.
 */
#include "programs/stop_requested.h"

#include "platform/stop_signal.h"

namespace vesperton {

void CheckForStopSignal() {
  if (int signal_number = PendingStopSignal(); signal_number != 0) throw StopRequested{signal_number};
}

}  // namespace vesperton
