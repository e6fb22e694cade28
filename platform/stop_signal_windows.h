#ifndef VESPERTON_PLATFORM_STOP_SIGNAL_WINDOWS_H_
#define VESPERTON_PLATFORM_STOP_SIGNAL_WINDOWS_H_

#include <windows.h>

namespace vesperton {

// A console control event comes on a thread of its own and interrupts no wait of the main
// thread, so the waits of the Windows layer (sleeping, a key) also wait on this event, which
// the handler sets with the stop request. Manual reset: once set it stays set, like the request.
HANDLE StopEvent();

// The console control handler that InstallStopSignalHandlers() installs: Ctrl-C asks the run
// to stop as SIGINT would, Ctrl-Break as SIGBREAK, closing the console window, logging off and
// shutting down as SIGTERM.
BOOL WINAPI OnConsoleControl(DWORD controlType);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_STOP_SIGNAL_WINDOWS_H_
