#include <filesystem>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/file_exists.h"

namespace vesperton {

bool FileExists(const std::string& fileName) {
  if (fileName.empty()) return false;
  // Components that answer to no entry are kept as given, so the resolved path names an entry
  // exactly when one answers to fileName. With no file handle free the directories cannot be
  // listed, but the exact name can still be looked up (that needs no handle), so that opening the
  // file then reports "Too many files" rather than the run taking the file for missing.
  std::error_code error;
  const auto status = std::filesystem::symlink_status(ResolvePathIgnoringCase(fileName), error);
  return !error && std::filesystem::exists(status);
}

}  // namespace vesperton
