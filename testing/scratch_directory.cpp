#include "testing/scratch_directory.h"

#include <cerrno>
#include <random>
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

// Six letters and digits, as mkdtemp makes them; the standard library alone, so that the
// Windows suite has scratch directories too.
std::string UniqueEnding(std::mt19937_64& random) {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  std::string ending(6, ' ');
  for (char& c : ending) c = kCharacters[pick(random)];
  return ending;
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& prefix, const fs::path& base) {
  std::mt19937_64 random{std::random_device{}()};
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (prefix + UniqueEnding(random));
    // create_directory is false without an error when the name is taken: try another.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
    if (error) break;
  }
  StopOnErrno(error ? error.value() : EEXIST, "create " + (base / prefix).string() + "XXXXXX");
}

ScratchDirectory::~ScratchDirectory() {
  OpenUpForRemoval(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace vesperton
