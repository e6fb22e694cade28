#ifndef VESPERTON_PLATFORM_STOP_SIGNAL_H_
#define VESPERTON_PLATFORM_STOP_SIGNAL_H_

namespace vesperton {

// Makes SIGINT, SIGTERM and SIGHUP record a stop request (base/stop_request.h) instead of ending
// the program at once, and ignores SIGPIPE so that a vanished reader is an ordinary write error.
void InstallStopSignalHandlers();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_STOP_SIGNAL_H_
