#include "platform/windows_errors.h"

#include <windows.h>

#include <cerrno>

namespace vesperton {
namespace {

struct Translation {
  DWORD windowsError;
  int errorNumber;
};

constexpr Translation kTranslations[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOTDIR},  // a directory of the name is missing: "Path not found"
    {ERROR_INVALID_DRIVE, ENOTDIR},
    {ERROR_BAD_NETPATH, ENOTDIR},
    {ERROR_BAD_NET_NAME, ENOTDIR},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_ACCESS_DENIED, EPERM},  // a read-only file, or a directory: "Path/File access error"
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_CURRENT_DIRECTORY, EPERM},
    {ERROR_SHARING_VIOLATION, EACCES},  // held or locked by another program: "Permission denied"
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_INVALID_NAME, EINVAL},  // "Bad file name"
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
};

}  // namespace

int ErrnoForWindowsError(unsigned long windowsError) {
  for (const Translation& translation : kTranslations) {
    if (translation.windowsError == windowsError) return translation.errorNumber;
  }
  return EIO;
}

}  // namespace vesperton
