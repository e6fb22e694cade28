#ifndef VESPERTON_PROGRAMS_STOP_REQUESTED_H_
#define VESPERTON_PROGRAMS_STOP_REQUESTED_H_

namespace vesperton {

// Raised between two steps of the flow after SIGINT, SIGTERM or SIGHUP, so that the run unwinds:
// the bulletin being written is dropped and the terminal is put back.
struct StopRequested {
  int signalNumber;
};

// Raises StopRequested when a stop signal has arrived.
void CheckForStopSignal();

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_STOP_REQUESTED_H_
