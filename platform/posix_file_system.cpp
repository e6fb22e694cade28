#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/dos_names.h"
#include "platform/file_exists.h"
#include "platform/native_file_system.h"
#include "platform/read_ahead_thread.h"

namespace vesperton {
namespace {

constexpr std::size_t kRandomPartLength = 6;  // mkstemp's XXXXXX
// "." + name + "." + the random part must fit in one directory entry.
constexpr std::size_t kLongestNameInTemporary = NAME_MAX - 2 - kRandomPartLength;
// A new temporary file can vanish before its run locks it, when another run takes it for a
// leftover in that instant; the run then makes another. Bounded so that a broken lock cannot
// loop forever.
constexpr int kCreateAttempts = 100;

std::error_code LastError() { return {errno, std::generic_category()}; }

// The file a symbolic link points to, when it exists; otherwise path itself.
std::string ResolveLink(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Where a target lives and what its temporary files are called.
struct TemporaryNames {
  explicit TemporaryNames(const std::string& target) : replaced(ResolveLink(target)) {
    const std::size_t slash = replaced.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    directory = nameStart == 0 ? "./" : replaced.substr(0, nameStart);
    prefix = "." + replaced.substr(nameStart, kLongestNameInTemporary) + ".";
  }

  // Whether name is one of prefix followed by the random part.
  bool Matches(const std::string& name) const {
    if (name.size() != prefix.size() + kRandomPartLength || !name.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      const char c = name[i];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        return false;
      }
    }
    return true;
  }

  std::string replaced;   // the file replaced: the target with a symbolic link resolved
  std::string directory;  // where it lives, ending in "/"
  std::string prefix;     // of its temporary files' names
};

mode_t NewFileMode() {
  // umask can only be read by setting it; no other thread of the programs creates files.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether path still names the file open on fd: 1 when it does, 0 when it names nothing or
// another file, -1 when that cannot be told (errno says why).
int StillNames(const std::string& path, int fd) {
  struct stat byFd;
  if (::fstat(fd, &byFd) != 0) return -1;
  struct stat byName;
  if (::stat(path.c_str(), &byName) != 0) return errno == ENOENT ? 0 : -1;
  return byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino ? 1 : 0;
}

// One read(2), interrupted reads carried on.
std::size_t ReadNow(int fd, char* into, std::size_t size, std::error_code* error) {
  ssize_t count;
  do {
    count = ::read(fd, into, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    *error = LastError();
    return 0;
  }
  error->clear();
  return static_cast<std::size_t>(count);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd)
      : fd_(fd),
        reads_([fd](char* into, std::size_t size, std::error_code* error) {
          return ReadNow(fd, into, size, error);
        }) {
    struct stat status;
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      sizeAtOpen_ = static_cast<std::uint64_t>(status.st_size);
    }
  }
  ~PosixInputFile() override {
    reads_.Stop();  // a read under way ends before its descriptor closes
    if (fd_ >= 0) ::close(fd_);
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::optional<std::uint64_t> SizeAtOpen() const override { return sizeAtOpen_; }

  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    return reads_.Read(into, size, error);
  }

  // Only a file of a fixed size is read ahead: a pipe is read once the caller has waited for it,
  // watching for a stop signal.
  void ReadAhead(char* into, std::size_t size, AfterRead afterRead) override {
    if (sizeAtOpen_ && fd_ >= 0) reads_.Start(into, size, std::move(afterRead));
  }

  bool WaitUntilReadable(std::chrono::milliseconds timeout) override {
    pollfd readable{fd_, POLLIN, 0};
    return ::poll(&readable, 1, static_cast<int>(timeout.count())) > 0;
  }

  std::error_code Close() override {
    reads_.Stop();
    // The descriptor is gone whatever close says; it must not be closed twice.
    return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError();
  }

 private:
  int fd_;
  ReadAheadThread reads_;
  std::optional<std::uint64_t> sizeAtOpen_;
};

class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(int fd, std::string temporary, const TemporaryNames& names,
                       PosixFileSystem::WriteFunction write)
      : fd_(fd),
        temporary_(std::move(temporary)),
        replaced_(names.replaced),
        directory_(names.directory),
        write_(write) {}
  ~PosixReplacementFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixReplacementFile(const PosixReplacementFile&) = delete;
  PosixReplacementFile& operator=(const PosixReplacementFile&) = delete;

  std::error_code Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write_(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return LastError();
      // A write that takes nothing would never finish; on a regular file it means no room.
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
  }

  std::error_code Sync() override {
    int result;
    do {
      result = ::fsync(fd_);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? std::error_code() : LastError();
  }

  // The file stays open, and so locked, until it carries the target's name: in between, another
  // run would take it for a leftover.
  std::error_code Commit() override {
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0) return LastError();
    committed_ = true;
    return {};
  }

  std::error_code Close() override {
    if (fd_ < 0) return {};
    return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError();
  }

  std::error_code SyncDirectory() override {
    // A directory that cannot be opened for reading cannot be synced, and some file systems
    // have no way to sync one; the bulletin is complete and in place either way.
    const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EOPNOTSUPP) error = LastError();
    ::close(fd);
    return error;
  }

  std::error_code Remove() override {
    Close();
    if (committed_ || removed_) return {};
    removed_ = true;
    return ::unlink(temporary_.c_str()) == 0 ? std::error_code() : LastError();
  }

 private:
  int fd_;
  std::string temporary_;
  std::string replaced_;
  std::string directory_;
  PosixFileSystem::WriteFunction write_;
  bool committed_ = false;
  bool removed_ = false;
};

}  // namespace

PosixFileSystem::PosixFileSystem(WriteFunction writeFunction)
    : write_(writeFunction != nullptr ? writeFunction : ::write) {}

std::unique_ptr<InputFile> PosixFileSystem::OpenInput(const std::string& path,
                                                      std::error_code* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = LastError();
    return nullptr;
  }
  auto file = std::make_unique<PosixInputFile>(fd);
  struct stat status;
  // Opening a directory read-only succeeds on this system; only a file can be read.
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    *error = std::make_error_code(std::errc::is_a_directory);
    return nullptr;
  }
  error->clear();
  return file;
}

std::unique_ptr<ReplacementFile> PosixFileSystem::BeginReplacement(const std::string& target,
                                                                   std::error_code* error) {
  const TemporaryNames names(target);
  mode_t mode;
  struct stat status;
  bool replacesAFile = false;
  if (::stat(names.replaced.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      *error = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    // The owner's write bit is the read-only attribute; it holds even for root.
    if ((status.st_mode & S_IWUSR) == 0) {
      *error = std::make_error_code(std::errc::operation_not_permitted);
      return nullptr;
    }
    mode = status.st_mode & 07777;
    replacesAFile = true;
  } else if (errno == ENOENT) {
    mode = NewFileMode();  // a missing directory shows when the file is created
  } else {
    *error = LastError();
    return nullptr;
  }

  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string temporary = names.directory + names.prefix + std::string(kRandomPartLength, 'X');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      *error = LastError();
      return nullptr;
    }
    // Without locks on this file system a leftover cannot be told from a live file, and none is
    // ever removed; so the lock's failure for that reason does not matter here.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const int ours = taken ? 0 : StillNames(temporary, fd);
    if (ours < 0) {
      *error = LastError();
      ::close(fd);
      ::unlink(temporary.c_str());
      return nullptr;
    }
    if (ours == 0) {
      ::close(fd);  // another run is removing it as a leftover
      continue;
    }
    // The board's other users (the host's, the DOS emulator's) read the bulletin by its group,
    // so the new file keeps it, and its owner too when root can give that. Where the running
    // user may not give the group (not a member of it), the file keeps the user's own. Done
    // before the mode, which a change of owner could clear bits of.
    if (replacesAFile) {
      (void)::fchown(fd, ::geteuid() == 0 ? status.st_uid : static_cast<uid_t>(-1),
                     status.st_gid);
    }
    // Filesystems without Unix permission bits refuse this; the bulletin is still good there.
    (void)::fchmod(fd, mode);
    error->clear();
    return std::make_unique<PosixReplacementFile>(fd, std::move(temporary), names, write_);
  }
  *error = std::make_error_code(std::errc::device_or_resource_busy);
  return nullptr;
}

std::vector<std::string> PosixFileSystem::LeftoverReplacements(const std::string& target,
                                                               std::error_code* error) {
  const TemporaryNames names(target);
  std::vector<std::string> leftovers;
  DIR* directory = ::opendir(names.directory.c_str());
  if (directory == nullptr) {
    *error = LastError();
    return leftovers;
  }
  error->clear();
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (names.Matches(entry->d_name)) leftovers.push_back(names.directory + entry->d_name);
    errno = 0;
  }
  if (errno != 0) *error = LastError();
  ::closedir(directory);
  return leftovers;
}

std::error_code PosixFileSystem::RemoveLeftover(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return LastError();
  std::error_code error;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);  // none of ours
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Held by a run going on now, or no locks here to tell: either way it stays.
    error = std::make_error_code(std::errc::device_or_resource_busy);
  } else if (StillNames(path, fd) == 1 && ::unlink(path.c_str()) != 0) {
    error = LastError();
  }
  ::close(fd);
  return error;
}

bool PosixFileSystem::Exists(const std::string& name) { return FileExists(name); }

std::string PosixFileSystem::ResolveIgnoringCase(const std::string& path) {
  return ResolvePathIgnoringCase(path);
}

std::unique_ptr<FileSystem> NewNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<InputFile> AdoptInputDescriptor(int fd) {
  return std::make_unique<PosixInputFile>(fd);
}

}  // namespace vesperton
