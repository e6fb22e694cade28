#ifndef VESPERTON_TESTING_SCRATCH_DIRECTORY_H_
#define VESPERTON_TESTING_SCRATCH_DIRECTORY_H_

#include <filesystem>
#include <string>

namespace vesperton {

// A new, empty directory of its own, removed with all it holds when the object goes.
class ScratchDirectory {
 public:
  // Makes "<base>/<prefix>XXXXXX" with a unique ending; throws StopError when it cannot.
  explicit ScratchDirectory(const std::string& prefix, const std::filesystem::path& base =
                                                           std::filesystem::temp_directory_path());
  // Gives the owner full rights on every directory inside first, so that a tree a test made
  // read-only still goes; errors are ignored.
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_SCRATCH_DIRECTORY_H_
