#ifndef VESPERTON_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define VESPERTON_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace vesperton {

// The file system of Windows, through the ANSI calls, so that names mean what they mean in the
// command line the programs were given. Win32 errors come back as the errno values of
// ErrnoForWindowsError.
//
// A replacement's temporary file is ".<name>.xxxxxx" (six letters and digits) in the directory
// of the file it replaces. The run that made it keeps it open, sharing it for reading and for
// the move into the target's place only: another run cannot open it alone, which tells
// RemoveLeftover a live run's file from one whose run was killed. The move is MoveFileEx with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH after FlushFileBuffers: the target is the
// old file or the new one, never a mix.
class WindowsFileSystem : public FileSystem {
 public:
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
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_WINDOWS_FILE_SYSTEM_H_
