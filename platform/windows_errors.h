#ifndef VESPERTON_PLATFORM_WINDOWS_ERRORS_H_
#define VESPERTON_PLATFORM_WINDOWS_ERRORS_H_

namespace vesperton {

// The errno value that means what a Win32 error code (GetLastError) means for a file
// operation, so that the one table of stop messages (StopMessageForErrno) serves Windows too:
// a missing directory is "Path not found", a read-only file or a directory "Path/File access
// error", a file another program holds open or locked "Permission denied". Codes no file
// operation should give become EIO ("Device I/O error").
int ErrnoForWindowsError(unsigned long windowsError);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_WINDOWS_ERRORS_H_
