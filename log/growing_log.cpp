#include "log/growing_log.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "log/line_reader.h"

namespace vesperton {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndMark = '\x1a';

// How many bytes before the point reached are compared at each look.
constexpr std::size_t kComparedBytes = 32;
// The block of the search for the last line end.
constexpr std::size_t kSearchBlock = std::size_t{64} << 10;

// A stretch of a file, read from where the file was put, as if it were the whole file. The
// file stays its owner's.
class StretchOfFile : public InputFile {
 public:
  StretchOfFile(InputFile& file, std::uint64_t size) : file_(file), size_(size), left_(size) {}

  std::optional<std::uint64_t> SizeAtOpen() const override { return size_; }
  std::optional<FileIdentity> Identity() const override { return file_.Identity(); }
  std::error_code Seek(std::uint64_t) override {
    return std::make_error_code(std::errc::operation_not_supported);
  }
  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    const std::size_t count = file_.Read(into, std::min<std::uint64_t>(size, left_), error);
    left_ -= count;
    return count;
  }
  bool WaitUntilReadable(std::chrono::milliseconds) override { return true; }
  std::error_code Close() override { return {}; }

 private:
  InputFile& file_;
  const std::uint64_t size_;
  std::uint64_t left_;
};

// Reads size bytes at offset into *bytes; a file that ends before them is one that was cut
// short meanwhile, and gives fewer.
void ReadBytesAt(InputFile& file, std::uint64_t offset, std::size_t size, std::string* bytes,
                 const std::string& place) {
  bytes->resize(size);
  if (std::error_code error = file.Seek(offset)) StopOn(error, place);
  std::size_t count = 0;
  while (count < size) {
    std::error_code error;
    const std::size_t read = file.Read(bytes->data() + count, size - count, &error);
    if (error) StopOn(error, place);
    if (read == 0) break;
    count += read;
  }
  bytes->resize(count);
}

// A file's bytes one at a time, from the end backwards, a block at a time.
class BytesBackwards {
 public:
  BytesBackwards(InputFile& file, const std::string& place) : file_(file), place_(place) {}

  char At(std::uint64_t offset) {
    if (offset < start_ || offset >= start_ + block_.size()) {
      start_ = offset + 1 >= kSearchBlock ? offset + 1 - kSearchBlock : 0;
      ReadBytesAt(file_, start_, static_cast<std::size_t>(offset + 1 - start_), &block_, place_);
    }
    // A file cut short since it was opened: the look after this one starts again.
    if (offset - start_ >= block_.size()) return '\0';
    return block_[static_cast<std::size_t>(offset - start_)];
  }

 private:
  InputFile& file_;
  const std::string& place_;
  std::string block_;
  std::uint64_t start_ = 0;
};

// Block size for reading a stretch: small stretches take small blocks.
std::size_t BlockSizeFor(std::uint64_t size) {
  constexpr std::size_t kSmallest = 4096;
  return static_cast<std::size_t>(
      std::clamp<std::uint64_t>(size, kSmallest, LineReader::kDefaultBlockSize));
}

}  // namespace

struct GrowingLog::Pending {
  std::unique_ptr<InputFile> file;
  std::uint64_t from = 0;
  std::uint64_t to = 0;  // just past the last line end
};

GrowingLog::GrowingLog(FileSystem& files, std::string path, std::string shownName,
                       ThreadStarter* readAheadThreads)
    : files_(files),
      path_(std::move(path)),
      shownName_(std::move(shownName)),
      readAheadThreads_(readAheadThreads) {}

GrowingLog::~GrowingLog() = default;

GrowingLog::Look GrowingLog::LookAgain() {
  pending_.reset();
  const std::string openPlace = "open " + shownName_;
  const std::string readPlace = "read " + shownName_;
  std::error_code error;
  std::unique_ptr<InputFile> file = files_.OpenInput(path_, &error);
  // The log may have come back under another letter case ("activity.log").
  if (error == std::errc::no_such_file_or_directory) {
    if (std::string spelt = files_.ResolveIgnoringCase(path_); spelt != path_) {
      path_ = std::move(spelt);
      file = files_.OpenInput(path_, &error);
    }
  }
  if (error == std::errc::no_such_file_or_directory) {
    Forget();
    return Look::Missing;
  }
  // A pipe's open waits for its writer until a signal comes; opened, it has no size and is
  // refused below: only a file can be followed.
  if (error == std::errc::interrupted) {
    CheckForStopSignal();
    error = std::make_error_code(std::errc::no_such_device);
  }
  if (error) StopOn(error, openPlace);
  const std::optional<std::uint64_t> size = file->SizeAtOpen();
  const std::optional<FileIdentity> identity = file->Identity();
  if (!size || !identity) throw StopError("Path/File access error", openPlace);

  const bool startsAgain = identity_ != identity || !ContinuesTheLinesTaken(*file, *size);
  if (startsAgain) {
    Forget();
    identity_ = identity;
  }
  if (endedByMark_) {
    bytesAfterMark_ = *size - taken_ - 1;
    return Look::Unchanged;
  }
  // A LF right after the CR that ended the last line taken belongs to that line end.
  if (!bytesBeforeTaken_.empty() && bytesBeforeTaken_.back() == kCarriageReturn && *size > taken_) {
    std::string next;
    ReadBytesAt(*file, taken_, 1, &next, readPlace);
    if (next == std::string(1, kLineFeed)) {
      ++taken_;
      bytesBeforeTaken_ += kLineFeed;
      if (bytesBeforeTaken_.size() > kComparedBytes) bytesBeforeTaken_.erase(0, 1);
      searchedTo_ = std::max(searchedTo_, taken_);
    }
  }
  const std::optional<std::uint64_t> end = LastLineEnd(*file, *size);
  if (!end) {
    searchedTo_ = *size;
    return startsAgain ? Look::StartedAgain : Look::Unchanged;
  }
  pending_ = std::make_unique<Pending>();
  pending_->file = std::move(file);
  pending_->from = taken_;
  pending_->to = *end;
  return startsAgain ? Look::StartedAgain : Look::Appended;
}

bool GrowingLog::ContinuesTheLinesTaken(InputFile& file, std::uint64_t size) {
  if (size < taken_) return false;
  const std::string place = "read " + shownName_;
  std::string bytes;
  if (endedByMark_) {
    ReadBytesAt(file, taken_, 1, &bytes, place);
    if (bytes != std::string(1, kEndMark)) return false;
  }
  if (bytesBeforeTaken_.empty()) return true;
  ReadBytesAt(file, taken_ - bytesBeforeTaken_.size(), bytesBeforeTaken_.size(), &bytes, place);
  return bytes == bytesBeforeTaken_;
}

// The reader's rule for a CR: it ends a line unless it follows a LF kept in the line (a LF that
// is not the end of a CR LF). Whether it does depends only on the run of CR and LF bytes it is
// in: before the run the reader is inside a line or at its start, after no LF. So the last line
// end is found from the last CR, by going through its run from the run's start.
std::optional<std::uint64_t> GrowingLog::LastLineEnd(InputFile& file, std::uint64_t size) {
  const std::string place = "read " + shownName_;
  BytesBackwards bytes(file, place);
  const std::uint64_t searchFrom = std::max(taken_, searchedTo_);
  std::uint64_t before = size;  // the search goes on below this
  while (before > searchFrom) {
    std::uint64_t lastCr = before;
    for (std::uint64_t at = before; at-- > searchFrom;) {
      if (bytes.At(at) == kCarriageReturn) {
        lastCr = at;
        break;
      }
    }
    if (lastCr == before) return std::nullopt;
    std::uint64_t runStart = lastCr;
    while (runStart > taken_) {
      const char byte = bytes.At(runStart - 1);
      if (byte != kCarriageReturn && byte != kLineFeed) break;
      --runStart;
    }
    std::optional<std::uint64_t> lineEnd;
    bool afterKeptLineFeed = false;
    bool afterLineEndCr = false;
    for (std::uint64_t at = runStart; at <= lastCr; ++at) {
      const char byte = bytes.At(at);
      if (byte == kLineFeed && afterLineEndCr) {
        lineEnd = at + 1;
        afterLineEndCr = false;
        continue;
      }
      afterLineEndCr = byte == kCarriageReturn && !afterKeptLineFeed;
      if (afterLineEndCr) lineEnd = at + 1;
      afterKeptLineFeed = byte == kLineFeed;
    }
    if (lineEnd) {
      // The LF right after a line-end CR belongs to it.
      if (*lineEnd == lastCr + 1 && *lineEnd < size && bytes.At(*lineEnd) == kLineFeed) {
        ++*lineEnd;
      }
      return lineEnd;
    }
    before = runStart;
  }
  return std::nullopt;
}

void GrowingLog::TakeNewLines(const std::function<void(LineReader& lines)>& readAll) {
  if (pending_ == nullptr) return;
  const std::unique_ptr<Pending> pending = std::move(pending_);
  const std::string place = "read " + shownName_;
  if (std::error_code error = pending->file->Seek(pending->from)) StopOn(error, place);
  const std::uint64_t size = pending->to - pending->from;
  constexpr std::uint64_t kWorthReadingAhead = 4 * LineReader::kDefaultBlockSize;
  LineReader reader(std::make_unique<StretchOfFile>(*pending->file, size), shownName_,
                    BlockSizeFor(size), size >= kWorthReadingAhead ? readAheadThreads_ : nullptr);
  try {
    readAll(reader);
  } catch (...) {
    // Some of the lines were handed out, not all: the next look starts again from the first.
    Forget();
    throw;
  }
  if (!reader.AtEnd()) {
    Forget();
    return;
  }
  reader.Close();
  if (const std::optional<std::uint64_t> mark = reader.EndMarkOffset()) {
    endedByMark_ = true;
    taken_ = pending->from + *mark;
    const std::optional<std::uint64_t> fileSize = pending->file->SizeAtOpen();
    bytesAfterMark_ = *fileSize - taken_ - 1;
  } else {
    taken_ = pending->to;
  }
  searchedTo_ = taken_;
  const std::size_t compared =
      static_cast<std::size_t>(std::min<std::uint64_t>(taken_, kComparedBytes));
  ReadBytesAt(*pending->file, taken_ - compared, compared, &bytesBeforeTaken_, place);
  if (std::error_code error = pending->file->Close()) StopOn(error, "close " + shownName_);
}

std::optional<std::string> GrowingLog::EndMarkWarning() const {
  if (!endedByMark_) return std::nullopt;
  return EndMarkWarningText(shownName_, taken_, bytesAfterMark_);
}

void GrowingLog::Forget() {
  identity_.reset();
  taken_ = 0;
  bytesBeforeTaken_.clear();
  searchedTo_ = 0;
  endedByMark_ = false;
  bytesAfterMark_ = 0;
}

}  // namespace vesperton
