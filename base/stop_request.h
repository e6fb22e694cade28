#ifndef VESPERTON_BASE_STOP_REQUEST_H_
#define VESPERTON_BASE_STOP_REQUEST_H_

namespace vesperton {

// A stop signal (Ctrl-C, a polite kill, a hang-up) only records itself here; the run looks at the
// record between steps and stops there, so that files and the terminal are put right on the way
// out. The OS layer installs what calls RequestStop.

// Records that signalNumber asked the program to stop; 0 withdraws the request. Safe to call
// from a signal handler.
void RequestStop(int signalNumber);

// The signal number that asked the program to stop, or 0.
int PendingStopSignal();

// Raised between two steps of a run after a stop signal, so that the run unwinds: the bulletin
// being written is dropped and the terminal is put back.
struct StopRequested {
  int signalNumber;
};

// Raises StopRequested when a stop signal has arrived.
void CheckForStopSignal();

}  // namespace vesperton

#endif  // VESPERTON_BASE_STOP_REQUEST_H_
