#ifndef VESPERTON_PLATFORM_STOP_SIGNAL_H_
#define VESPERTON_PLATFORM_STOP_SIGNAL_H_

#include "base/thread_starter.h"

namespace vesperton {

// Makes SIGINT, SIGTERM and SIGHUP record a stop request (base/stop_request.h) instead of ending
// the program at once, and ignores SIGPIPE so that a vanished reader is an ordinary write error.
// A stop signal the program was started with ignored stays ignored: a job started in the
// background or under nohup is not meant to stop at the terminal's Ctrl-C or hang-up.
void InstallStopSignalHandlers();

// Ends the program by signalNumber itself, with its default action, once everything is put
// right: the shell or batch script that started the program then sees that it was interrupted
// (and a shell loop stops) rather than a plain exit status.
[[noreturn]] void EndBySignal(int signalNumber);

// Starts threads that the stop signals never interrupt: they reach the program's own thread,
// which looks at the stop request, whatever other threads it has.
ThreadStarter& ThreadsWithoutStopSignals();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_STOP_SIGNAL_H_
