#ifndef VESPERTON_PLATFORM_STOP_SIGNAL_H_
#define VESPERTON_PLATFORM_STOP_SIGNAL_H_

namespace vesperton {

// SIGINT, SIGTERM and SIGHUP only set a flag; the main flow looks at it between steps
// and stops there, so that files and the terminal are put right on the way out.
void InstallStopSignalHandlers();
// The signal number that asked the program to stop, or 0.
int PendingStopSignal();
// For tests: behave as if signal_number had arrived (0 clears it).
void SetPendingStopSignalForTest(int signal_number);

// Raised between two steps of a run after a stop signal, so that the run unwinds: the bulletin
// being written is dropped and the terminal is put back.
struct StopRequested {
  int signalNumber;
};

// Raises StopRequested when a stop signal has arrived.
void CheckForStopSignal();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_STOP_SIGNAL_H_
