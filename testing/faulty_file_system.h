#ifndef VESPERTON_TESTING_FAULTY_FILE_SYSTEM_H_
#define VESPERTON_TESTING_FAULTY_FILE_SYSTEM_H_

#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_system.h"
#include "base/mutex.h"
#include "base/thread_annotations.h"

namespace vesperton {

// The operations of a run that reach a file and can fail. Waiting for a pipe and looking up names
// are not among them: they have no error to give.
enum class FileOperation {
  OpenInput,
  Read,
  CloseInput,
  ListLeftovers,
  RemoveLeftover,
  CreateTemporary,  // BeginReplacement
  Write,
  Sync,
  Commit,  // the rename over the bulletin
  CloseReplacement,
  SyncDirectory,
  RemoveTemporary,
};

// "open input", "write", ...: for test messages.
const char* NameOf(FileOperation operation);

// Passes every call on to another file system (the real one or an in-memory one) and numbers the
// operations (from 1), so that a test can make any one of them fail, or do something else just
// before it (a kill). A file read ahead is read on another thread: its reads are numbered in the
// order they are made, which a run's writes may overtake.
class FaultyFileSystem : public FileSystem {
 public:
  // Called before each operation. An error it returns is that operation's result, and the real
  // file system never sees the call: nothing is read, written, renamed or removed.
  using Hook = std::function<std::error_code(int number, FileOperation operation)>;

  // real must outlive this and every file opened through it. The hook is called under a lock:
  // one call at a time, whatever thread the operation comes from.
  explicit FaultyFileSystem(FileSystem& real, Hook hook = nullptr);
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // A hook that fails the operation numbered `number` with error, and only that one.
  static Hook FailAt(int number, std::errc error);

  // The operations so far, in order, the failed one included.
  std::vector<FileOperation> operations() const;

  // Counts the operation and asks the hook about it; for the files handed out.
  std::error_code Begin(FileOperation operation);

  std::unique_ptr<ChangeWatch> WatchForChanges(const std::string& path) override {
    return real_.WatchForChanges(path);
  }
  std::unique_ptr<InputFile> OpenInput(const std::string& path, std::error_code* error) override;
  std::unique_ptr<ReplacementFile> BeginReplacement(const std::string& target,
                                                    std::error_code* error) override;
  std::vector<std::string> LeftoverReplacements(const std::string& target,
                                                std::error_code* error) override;
  std::error_code RemoveLeftover(const std::string& path) override;
  std::string FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                 std::error_code* error) override {
    return real_.FollowTrustedLinks(path, refusedLink, error);
  }
  bool SameFile(const std::string& path, const std::string& other) override {
    return real_.SameFile(path, other);
  }
  bool Exists(const std::string& name) override { return real_.Exists(name); }
  std::string ResolveIgnoringCase(const std::string& path) override {
    return real_.ResolveIgnoringCase(path);
  }

 private:
  FileSystem& real_;
  const Hook hook_;
  mutable Mutex mutex_;
  std::vector<FileOperation> operations_ GUARDED_BY(mutex_);
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_FAULTY_FILE_SYSTEM_H_
