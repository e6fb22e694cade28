/*
 * Writes a bulletin into a temporary file made with mkstemp beside it, then swaps it in by rename.
 * The constructor resolves a symbolic link, checks that the target may be replaced, notes its mode
 * and creates the temporary file. Write collects bytes in a 64 KiB buffer, and Commit flushes,
 * fsyncs, applies the mode, closes and renames. An fd_ of -1 marks a writer that may no longer
 * write, and failures go through Fail, which abandons the temporary file before stopping.
 */
#include "textio/bulletin_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/stop_error.h"

namespace vesperton {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr const char* kAccessError = "Path/File access error";
constexpr const char* kPathNotFound = "Path not found";
// "." + name + ".XXXXXX" must fit in one directory entry.
constexpr std::size_t kLongestNameInTemporary = NAME_MAX - 8;

// The file a symbolic link points to, when it exists; otherwise path itself.
std::string ResolveLink(const std::string& path) {
  struct stat status;
  // A path that is not a link, or that lstat cannot read, is used as given.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  // A dangling link makes realpath fail and is used as given, so the rename replaces the link
  // itself.
  return resolved ? std::string(resolved.get()) : path;
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the programs are single-threaded here.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // For example, umask 027 gives 0640.
  return 0666 & ~mask;
}

}  // namespace

BulletinWriter::BulletinWriter(const std::string& path, const std::string& shownName)
    : shownName_(shownName), write_(::write) {
  const std::string place = "open " + shownName_;
  // A NUL would cut short the C string handed to the system calls.
  if (path.find('\0') != std::string::npos) throw StopError("Bad file name", place);
  target_ = ResolveLink(path);
  const std::size_t slash = target_.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A bare name lives in "./"; the trailing slash is kept so names can be appended.
  directory_ = nameStart == 0 ? "./" : target_.substr(0, nameStart);
  // Checked before the temporary file is created, so a refused bulletin leaves no stray file.
  mode_ = ModeOfReplaced(place);
  buffer_.reserve(kBufferSize);
  CreateTemporary(target_.substr(nameStart), place);
}

BulletinWriter::~BulletinWriter() { Abandon(); }

mode_t BulletinWriter::ModeOfReplaced(const std::string& place) const {
  struct stat status;
  if (::stat(target_.c_str(), &status) == 0) {
    // Only the owner write bit is tested, so a read-only bulletin is refused even for root.
    if (S_ISDIR(status.st_mode) || (status.st_mode & S_IWUSR) == 0) {
      throw StopError(kAccessError, place);
    }
    return status.st_mode & 07777;
  }
  if (errno == ENOENT) return NewFileMode();  // a missing directory shows in CreateTemporary
  if (errno == ENOTDIR) throw StopError(kPathNotFound, place);
  StopOnErrno(errno, place);
}

void BulletinWriter::CreateTemporary(const std::string& name, const std::string& place) {
  // "BULL5.BBS" in "dir/" gives "dir/.BULL5.BBS.XXXXXX". mkstemp fills in the six X's in place, so
  // pattern then holds the real name.
  std::string pattern = directory_ + "." + name.substr(0, kLongestNameInTemporary) + ".XXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw StopError(kPathNotFound, place);
    StopOnErrno(errno, place);
  }
  temporary_ = pattern;
}

void BulletinWriter::Write(std::string_view piece) {
  RequireOpen("write ");
  // A piece that would overflow the buffer flushes it first, which keeps the bytes in order. A
  // piece at least as large as the buffer then goes straight to the file.
  if (buffer_.size() + piece.size() > kBufferSize) {
    Flush("write ");
    if (piece.size() >= kBufferSize) {
      WriteOut(piece, "write ");
      return;
    }
  }
  buffer_.append(piece);
}

void BulletinWriter::EndLine() { Write("\r\n"); }

void BulletinWriter::WriteLine(std::string_view line) {
  Write(line);
  EndLine();
}

void BulletinWriter::Commit() {
  constexpr const char* kClose = "close ";
  RequireOpen(kClose);
  Flush(kClose);
  int result;
  // fsync is retried while interrupted and runs before the rename, so the bulletin's name never
  // points at data that is not yet on disk.
  do {
    result = ::fsync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail(errno, kClose);
  // Filesystems without Unix permission bits refuse this; the bulletin is still good there.
  (void)::fchmod(fd_, mode_);
  // std::exchange leaves fd_ at -1 even when close fails, so Abandon does not close the descriptor
  // again.
  if (::close(std::exchange(fd_, -1)) != 0) Fail(errno, kClose);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno, kClose);
  // Cleared so that the destructor's Abandon does not unlink the committed file's old name.
  temporary_.clear();
  SyncDirectory();
}

void BulletinWriter::Abandon() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

void BulletinWriter::SetWriteFunctionForTest(WriteFunction fn) {
  write_ = fn != nullptr ? fn : ::write;
}

void BulletinWriter::RequireOpen(const char* operation) const {
  if (fd_ < 0) throw StopError(kIllegalFunctionCall, operation + shownName_);
}

void BulletinWriter::Flush(const char* operation) {
  WriteOut(buffer_, operation);
  buffer_.clear();
}

void BulletinWriter::WriteOut(std::string_view bytes, const char* operation) {
  while (!bytes.empty()) {
    const ssize_t written = write_(fd_, bytes.data(), bytes.size());
    // An interrupted write took nothing and is simply retried.
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would never finish; on a regular file it means no room.
    if (written <= 0) Fail(written == 0 ? ENOSPC : errno, operation);
    // A short write drops what was taken and loops for the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void BulletinWriter::Fail(int errorNumber, const char* operation) {
  // Abandon runs first, so the stop leaves no temporary file and any later call stops in
  // RequireOpen.
  Abandon();
  StopOnErrno(errorNumber, operation + shownName_);
}

void BulletinWriter::SyncDirectory() const noexcept {
  // Makes the rename itself survive a power cut; the bulletin is complete without it.
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vesperton
