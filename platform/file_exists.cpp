#include "platform/file_exists.h"

#include <filesystem>
#include <system_error>

#include "platform/dos_names.h"

namespace vesperton {

bool FileExists(const std::string& file_name) {
  if (file_name.empty()) return false;
  const std::size_t slash = file_name.rfind('/');
  const std::string pattern = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  // "/NAME" lives in the root; the slash itself is the directory.
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : file_name.substr(0, slash);
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(ResolvePathIgnoringCase(directory), error);
  // With no handle free the listing cannot be read, but a plain name can still be looked up
  // (stat needs no handle), so that opening the file then reports "Too many files" rather than
  // the run taking the file for missing.
  if (error == std::errc::too_many_files_open ||
      error == std::errc::too_many_files_open_in_system) {
    return fs::exists(file_name, error);
  }
  // The listing leaves out "." and "..", so they can match no pattern.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    if (MatchesDosPattern(pattern, it->path().filename().string())) return true;
  }
  return false;
}

}  // namespace vesperton
