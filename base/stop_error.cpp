/*
 * Maps errno values to the program's fixed stop messages and raises StopError with them.
 * StopMessageFor sends each std::error_code through its portable condition into the same table.
 */
#include "base/stop_error.h"

#include <cerrno>

namespace vesperton {

const char* StopMessageForErrno(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case EACCES:
      return "Permission denied";
    case EPERM:
    case EISDIR:
    case ENODEV:  // a device where a file was asked for
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return "Path/File access error";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOSPC:
#ifdef EDQUOT  // not every C library knows disk quotas
    case EDQUOT:
#endif
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
      return "Bad file name";
    // Every errno not listed, EIO among them, becomes "Device I/O error".
    default:
      return "Device I/O error";
  }
}

const char* StopMessageFor(std::error_code error) {
  // default_error_condition maps a system-category code to its generic errno where the platform
  // knows one; any other category falls back to EIO, and so to "Device I/O error".
  const std::error_condition condition = error.default_error_condition();
  if (condition.category() != std::generic_category()) return StopMessageForErrno(EIO);
  return StopMessageForErrno(condition.value());
}

void StopOnErrno(int errorNumber, const std::string& place) {
  throw StopError(StopMessageForErrno(errorNumber), place);
}

void StopOn(std::error_code error, const std::string& place) {
  throw StopError(StopMessageFor(error), place);
}

}  // namespace vesperton
