#include "textio/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "textio/stop_error.h"

namespace vesperton {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kEndMark = '\x1a';
constexpr char kSpecialBytes[] = {kCarriageReturn, kLineFeed, kNul, kEndMark};

int OpenForReading(const std::string& path, const std::string& place) {
  if (path.find('\0') != std::string::npos) throw StopError("Bad file name", place);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) StopOnErrno(errno, place);
  return fd;
}

// The size of a regular file now, or -1 for anything that has no fixed size.
off_t FixedSize(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return status.st_size;
}

}  // namespace

LineReader LineReader::Open(const std::string& path, const std::string& shown_name) {
  const std::string place = "open " + shown_name;
  LineReader reader(OpenForReading(path, place), shown_name);
  struct stat status;
  // Opening a directory read-only succeeds on this system; the log must be a file.
  if (::fstat(reader.fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    throw StopError("Path/File access error", place);
  }
  return reader;
}

LineReader::LineReader(int fd, std::string shown_name, std::size_t block_size)
    : fd_(fd),
      shown_name_(std::move(shown_name)),
      block_size_(block_size),
      remaining_(FixedSize(fd)) {}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      shown_name_(std::move(other.shown_name_)),
      block_size_(other.block_size_),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      end_(other.end_),
      remaining_(other.remaining_),
      exhausted_(other.exhausted_),
      hit_end_mark_(other.hit_end_mark_) {
  std::copy(std::begin(other.next_special_), std::end(other.next_special_), next_special_);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

void LineReader::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) StopOnErrno(errno, "close " + shown_name_);
}

bool LineReader::AtEnd() {
  if (hit_end_mark_) return true;
  if (!EnsureByte()) return true;
  hit_end_mark_ = buffer_[pos_] == kEndMark;
  return hit_end_mark_;
}

void LineReader::ReadLine(std::string* line) {
  line->clear();
  // A CR right after a LF kept in the line is kept too; a NUL in between breaks that tie.
  bool after_kept_line_feed = false;
  while (EnsureByte()) {
    const std::size_t special = NextSpecial();
    if (special > pos_) {
      line->append(buffer_.data() + pos_, special - pos_);
      pos_ = special;
      after_kept_line_feed = false;
      continue;
    }
    const char byte = buffer_[pos_++];
    if (byte == kEndMark) {
      --pos_;  // stays unread: AtEnd() holds from here on
      hit_end_mark_ = true;
      return;
    }
    if (byte == kCarriageReturn && !after_kept_line_feed) {
      ConsumeLineEndAfterCr();
      return;
    }
    if (byte != kNul) line->push_back(byte);
    after_kept_line_feed = byte == kLineFeed;
  }
}

void LineReader::ConsumeLineEndAfterCr() {
  if (EnsureByte() && buffer_[pos_] == kLineFeed) ++pos_;
}

bool LineReader::EnsureByte() {
  if (pos_ < end_) return true;
  if (exhausted_ || hit_end_mark_) return false;
  if (buffer_.empty()) buffer_.resize(block_size_);
  std::size_t wanted = block_size_;
  if (remaining_ >= 0) wanted = std::min(wanted, static_cast<std::size_t>(remaining_));
  ssize_t count = 0;
  if (wanted > 0) {
    do {
      count = ::read(fd_, buffer_.data(), wanted);
    } while (count < 0 && errno == EINTR);
  }
  if (count < 0) StopOnErrno(errno, "read " + shown_name_);
  if (count == 0) {
    exhausted_ = true;
    return false;
  }
  if (remaining_ >= 0) remaining_ -= count;
  pos_ = 0;
  end_ = static_cast<std::size_t>(count);
  for (int k = 0; k < kSpecialCount; ++k) next_special_[k] = Locate(k);
  return true;
}

std::size_t LineReader::NextSpecial() {
  std::size_t nearest = end_;
  for (int k = 0; k < kSpecialCount; ++k) {
    if (next_special_[k] < pos_) next_special_[k] = Locate(k);
    nearest = std::min(nearest, next_special_[k]);
  }
  return nearest;
}

std::size_t LineReader::Locate(int k) const {
  const char* from = buffer_.data() + pos_;
  const void* found = std::memchr(from, kSpecialBytes[k], end_ - pos_);
  if (found == nullptr) return end_;
  return static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
}

}  // namespace vesperton
