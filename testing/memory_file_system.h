#ifndef VESPERTON_TESTING_MEMORY_FILE_SYSTEM_H_
#define VESPERTON_TESTING_MEMORY_FILE_SYSTEM_H_

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace vesperton {

// A file system held in a map, for the tests of the core: no disk, no scratch directory, and
// every entry a test wants in one line. It keeps the contract of base/file_system.h as the real
// ones do: a commit replaces the target in one step, a killed run's temporary file (one dropped
// without Remove) stays as a leftover, a live run's temporary file is not removed as one, and
// it fails where they fail (a missing file or directory, a directory or a device where a file
// is wanted, a read-only target, a name with a NUL or a part too long). Files open for reading see
// what is appended to them, as a real file does; a file replaced by a commit stays what it was for
// whoever has it open.
//
// Paths are strings as the callers form them ("dir/ACTIVITY.LOG", "ACTIVITY.LOG"); the current
// directory "" always exists. Temporary files are ".<name>.<six letters or digits>".
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() = default;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Entries of the tests. Each makes the directories above it.
  void AddFile(const std::string& path, const std::string& bytes, bool readOnly = false);
  // AddFile on an existing path makes another file of that name, as a copy renamed over it
  // would; these two keep the file.
  void AppendToFile(const std::string& path, const std::string& bytes);
  void CutFile(const std::string& path, std::size_t size);
  void RemoveFile(const std::string& path);
  void AddDirectory(const std::string& path);
  // A character device: no file to read.
  void AddDevice(const std::string& path);
  // A pipe whose writer wrote bytes and is done: read without a fixed size, to its end.
  void AddPipe(const std::string& path, const std::string& bytes);

  // The bytes of the file at path; std::nullopt when there is none.
  std::optional<std::string> FileBytes(const std::string& path) const;
  // Every entry's path, sorted: directories, files, temporary files.
  std::vector<std::string> Paths() const;

  // What a watch's Wait does: a test moves the run on here (appends to the log, sets the clock,
  // asks for a stop). Without a hook, Wait returns at once.
  using WaitHook = std::function<void(std::chrono::milliseconds timeout)>;
  WaitHook waitHook;

  std::unique_ptr<ChangeWatch> WatchForChanges(const std::string& path) override;
  std::unique_ptr<InputFile> OpenInput(const std::string& path, std::error_code* error) override;
  // There are no links here: every path leads where it says.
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
  friend class MemoryReplacementFile;

  enum class Kind { File, Directory, Device, Pipe };
  struct Entry {
    Kind kind = Kind::File;
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
    bool readOnly = false;
    bool held = false;         // a temporary file a replacement still has open
    std::uint64_t number = 0;  // which file it is: its identity
  };

  // The names a POSIX file system takes: no NUL, at most kLongestName bytes between slashes.
  static constexpr std::size_t kLongestName = 255;
  static std::error_code NameError(const std::string& path);
  void AddEntry(const std::string& path, Entry entry);
  // Why a new entry at path cannot be made: its directory is missing or is no directory.
  std::error_code DirectoryError(const std::string& path) const;
  const Entry* Find(const std::string& path) const;

  std::map<std::string, Entry> entries_;
  int temporariesMade_ = 0;
  std::uint64_t filesMade_ = 1;
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_MEMORY_FILE_SYSTEM_H_
