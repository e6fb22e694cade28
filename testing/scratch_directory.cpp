#include "testing/scratch_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "base/stop_error.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// A directory's entries can be listed and removed only once its owner may read, write and
// enter it, so the rights are given before going down into it.
void OpenUpForRemoval(const fs::path& directory) {
  std::error_code ignored;
  fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::directory_iterator it(directory, ignored), end; it != end; it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) OpenUpForRemoval(it->path());
  }
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& prefix, const fs::path& base) {
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) StopOnErrno(errno, "mkdtemp " + pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  OpenUpForRemoval(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace vesperton
