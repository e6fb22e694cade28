#ifndef VESPERTON_PLATFORM_POSIX_FILE_SYSTEM_H_
#define VESPERTON_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace vesperton {

// The file system of a POSIX system.
//
// A replacement's temporary file is ".<name>.XXXXXX" (six letters and digits) in the directory
// of the file it replaces; a very long name is cut so that the temporary name stays within the
// system's limit. The run that made it holds an flock on it until it is renamed or removed, which
// tells RemoveLeftover a live run's file from one whose run was killed.
class PosixFileSystem : public FileSystem {
 public:
  using WriteFunction = ssize_t (*)(int fd, const void* buffer, std::size_t count);

  // writeFunction stands in for ::write in the replacements' writes (tests make it fail,
  // write short or be interrupted).
  explicit PosixFileSystem(WriteFunction writeFunction = nullptr);

  std::unique_ptr<ChangeWatch> WatchForChanges(const std::string& path) override;
  std::unique_ptr<InputFile> OpenInput(const std::string& path, std::error_code* error) override;
  std::string FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                 std::error_code* error) override;
  bool SameFile(const std::string& path, const std::string& other) override;
  std::unique_ptr<ReplacementFile> BeginReplacement(const std::string& target,
                                                    std::error_code* error) override;
  std::vector<std::string> LeftoverReplacements(const std::string& target,
                                                std::error_code* error) override;
  std::error_code RemoveLeftover(const std::string& path) override;
  bool Exists(const std::string& name) override;
  std::string ResolveIgnoringCase(const std::string& path) override;

 private:
  WriteFunction write_;
};

// An InputFile reading fd, which it takes over (tests read pipes and directories this way).
std::unique_ptr<InputFile> AdoptInputDescriptor(int fd);

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_POSIX_FILE_SYSTEM_H_
