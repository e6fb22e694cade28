/*
 * Checks that Win32 error codes pass through ErrnoForWindowsError and StopMessageForErrno to the
 * stop messages a sysop reads, first from a table of codes and then from real CreateFileA
 * failures.
 */
#include "platform/windows_errors.h"

#include <windows.h>

#include <string>

#include "base/stop_error.h"
#include "gtest/gtest.h"

namespace vesperton {
namespace {

// What a sysop reads for each failure Windows reports: the same messages as on every system.
TEST(WindowsErrorsTest, FileErrorsStopWithTheMessagesOfTheirCause) {
  struct Case {
    DWORD windowsError;
    const char* message;
  };
  // ERROR_CRC, ERROR_NOT_READY and ERROR_GEN_FAILURE are not in the translation table, so they
  // fall to EIO and read "Device I/O error". ERROR_WRITE_PROTECT arrives by way of EROFS.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},
      {ERROR_PATH_NOT_FOUND, "Path not found"},
      {ERROR_INVALID_DRIVE, "Path not found"},
      {ERROR_BAD_NETPATH, "Path not found"},
      {ERROR_ACCESS_DENIED, "Path/File access error"},
      {ERROR_WRITE_PROTECT, "Path/File access error"},
      {ERROR_SHARING_VIOLATION, "Permission denied"},
      {ERROR_LOCK_VIOLATION, "Permission denied"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
      {ERROR_DISK_FULL, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_INVALID_NAME, "Bad file name"},
      {ERROR_FILENAME_EXCED_RANGE, "Bad file name"},
      {ERROR_CRC, "Device I/O error"},
      {ERROR_NOT_READY, "Device I/O error"},
      {ERROR_GEN_FAILURE, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Win32 error " << c.windowsError);
    EXPECT_STREQ(StopMessageForErrno(ErrnoForWindowsError(c.windowsError)), c.message);
  }
}

TEST(WindowsErrorsTest, RealFailuresOfTheSystemGiveTheirMessages) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"no such file.log", "File not found"},
      {"no such directory/file.log", "Path not found"},
      {"bad<name>.log", "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // OPEN_EXISTING makes a missing name fail instead of creating a file. Relative paths resolve
    // against the working directory. '<' is not allowed in Windows file names, so the third path
    // fails as a bad name.
    const HANDLE file = CreateFileA(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(StopMessageForErrno(ErrnoForWindowsError(GetLastError())), c.message);
  }
}

}  // namespace
}  // namespace vesperton
