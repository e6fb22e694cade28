#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/change_watch.h"
#include "platform/dos_names.h"
#include "platform/file_exists.h"
#include "platform/native_file_system.h"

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

// As many as Linux follows in one path.
constexpr int kMostLinks = 40;

// The parts of path between its slashes, "." dropped, in order.
std::deque<std::string> PartsOf(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// A directory that holds no links so far, "" (the current one), "/" or ending in "/", one level
// up: "a/b/" gives "a/", "" gives "../".
std::string ParentOf(const std::string& directory) {
  if (directory == "/") return directory;
  if (directory.empty() || directory.ends_with("../")) return directory + "../";
  return directory.substr(0, directory.rfind('/', directory.size() - 2) + 1);
}

// Where a target lives and what its temporary files are called.
struct TemporaryNames {
  explicit TemporaryNames(const std::string& target) : replaced(target) {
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

  std::string replaced;   // the file replaced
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
  explicit PosixInputFile(int fd) : fd_(fd) {
    struct stat status;
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      sizeAtOpen_ = static_cast<std::uint64_t>(status.st_size);
      identity_ = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                               static_cast<std::uint64_t>(status.st_ino)};
    }
  }
  ~PosixInputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::optional<std::uint64_t> SizeAtOpen() const override { return sizeAtOpen_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }

  std::error_code Seek(std::uint64_t offset) override {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? LastError() : std::error_code();
  }

  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    return ReadNow(fd_, into, size, error);
  }

  bool WaitUntilReadable(std::chrono::milliseconds timeout) override {
    pollfd readable{fd_, POLLIN, 0};
    return ::poll(&readable, 1, static_cast<int>(timeout.count())) > 0;
  }

  std::error_code Close() override {
    // The descriptor is gone whatever close says; it must not be closed twice.
    return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError();
  }

 private:
  int fd_;
  std::optional<std::uint64_t> sizeAtOpen_;
  std::optional<FileIdentity> identity_;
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

std::unique_ptr<ChangeWatch> PosixFileSystem::WatchForChanges(const std::string& path) {
  return NewChangeWatch(path);
}

std::unique_ptr<InputFile> PosixFileSystem::OpenInput(const std::string& path,
                                                      std::error_code* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = LastError();
    return nullptr;
  }
  auto file = std::make_unique<PosixInputFile>(fd);
  struct stat status;
  // Opening a directory read-only succeeds on this system; only a file or a pipe can be read.
  if (::fstat(fd, &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      *error = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
      *error = std::make_error_code(std::errc::no_such_device);
      return nullptr;
    }
  }
  error->clear();
  return file;
}

std::string PosixFileSystem::FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                                std::error_code* error) {
  refusedLink->clear();
  error->clear();
  // The way walked so far, free of links: "", "/" or ending in "/".
  std::string walked = path.starts_with('/') ? "/" : "";
  std::deque<std::string> ahead = PartsOf(path);
  int linksFollowed = 0;
  while (!ahead.empty()) {
    const std::string part = std::move(ahead.front());
    ahead.pop_front();
    if (part == "..") {
      walked = ParentOf(walked);
      continue;
    }
    const std::string next = walked + part;
    struct stat status;
    if (::lstat(next.c_str(), &status) != 0) {
      // Nothing more exists on the way to be a link; opening the rest says what is wrong.
      walked = next;
      for (const std::string& missing : ahead) walked += "/" + missing;
      return walked;
    }
    if (!S_ISLNK(status.st_mode)) {
      walked = ahead.empty() ? next : next + "/";
      continue;
    }
    struct stat holder;
    const bool holderKnown = ::stat(walked.empty() ? "." : walked.c_str(), &holder) == 0;
    if (status.st_uid != ::geteuid() && !(holderKnown && status.st_uid == holder.st_uid)) {
      *refusedLink = next;
      return {};
    }
    // Some file systems give a link's size as 0.
    std::string target(std::max<std::size_t>(status.st_size, PATH_MAX) + 1, '\0');
    const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
    if (++linksFollowed > kMostLinks || length < 0 ||
        static_cast<std::size_t>(length) >= target.size()) {
      // Changed under our feet, or a loop: either way not a way to a file.
      *error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return {};
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.starts_with('/')) walked = "/";
    std::deque<std::string> leadsTo = PartsOf(target);
    ahead.insert(ahead.begin(), leadsTo.begin(), leadsTo.end());
  }
  if (walked.size() > 1 && walked.ends_with('/')) walked.pop_back();
  return walked.empty() ? "." : walked;
}

bool PosixFileSystem::SameFile(const std::string& path, const std::string& other) {
  struct stat one;
  struct stat two;
  return ::stat(path.c_str(), &one) == 0 && ::stat(other.c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

std::unique_ptr<ReplacementFile> PosixFileSystem::BeginReplacement(const std::string& target,
                                                                   std::error_code* error) {
  const TemporaryNames names(target);
  mode_t mode;
  struct stat status;
  const bool found = ::lstat(names.replaced.c_str(), &status) == 0;
  bool replacesAFile = false;
  if (found && !S_ISLNK(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      *error = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    // The owner's write bit is the read-only attribute; it holds even for root.
    if ((status.st_mode & S_IWUSR) == 0) {
      *error = std::make_error_code(std::errc::operation_not_permitted);
      return nullptr;
    }
    mode = status.st_mode & 0777;  // never setuid, setgid or sticky
    replacesAFile = true;
  } else if (found || errno == ENOENT) {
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
      (void)::fchown(fd, ::geteuid() == 0 ? status.st_uid : static_cast<uid_t>(-1), status.st_gid);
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
