#include "log/line_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "log/line_end_index.h"

namespace vesperton {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kEndMark = '\x1a';

std::int64_t RemainingAtOpen(const InputFile& file) {
  const std::optional<std::uint64_t> size = file.SizeAtOpen();
  return size ? static_cast<std::int64_t>(*size) : -1;
}

}  // namespace

LineReader LineReader::Open(FileSystem& files, const std::string& path,
                            const std::string& shownName, ThreadStarter* readAheadThreads) {
  const std::string place = "open " + shownName;
  if (path.find('\0') != std::string::npos) throw StopError("Bad file name", place);
  for (;;) {
    std::error_code error;
    std::unique_ptr<InputFile> file = files.OpenInput(path, &error);
    if (!error) return LineReader(std::move(file), shownName, kDefaultBlockSize, readAheadThreads);
    // A log that is a pipe waits for its writer until a stop signal.
    if (error != std::errc::interrupted) StopOn(error, place);
    CheckForStopSignal();
  }
}

// Only a file of a fixed size is read ahead: a pipe is read once it has bytes, after a wait that
// looks at the stop request.
LineReader::LineReader(std::unique_ptr<InputFile> file, std::string shownName,
                       std::size_t blockSize, ThreadStarter* readAheadThreads)
    : file_(std::move(file)),
      shownName_(std::move(shownName)),
      blockSize_(blockSize),
      sizeAtOpen_(file_->SizeAtOpen()),
      remaining_(RemainingAtOpen(*file_)),
      notAskedFor_(remaining_) {
  if (readAheadThreads != nullptr && sizeAtOpen_) {
    readAhead_ = std::make_unique<ReadAhead>(*file_, *readAheadThreads);
  }
}

void LineReader::Close() {
  if (file_ == nullptr) return;
  readAhead_.reset();  // the read under way ends before the file closes
  const std::error_code error = file_->Close();
  file_.reset();
  if (error) StopOn(error, "close " + shownName_);
}

bool LineReader::AtEndOfBlock() {
  if (hitEndMark_) return true;
  if (pos_ == end_ && !EnsureByte()) return true;
  hitEndMark_ = block_[pos_] == kEndMark;
  return hitEndMark_;
}

std::string_view LineReader::ReadLine() {
  // Nearly every line is plain bytes and a CR LF within the block: handed out where it lies.
  if (pos_ < end_) {
    const std::size_t special = NextSpecial();
    if (special + 1 < end_ && block_[special] == kCarriageReturn &&
        block_[special + 1] == kLineFeed) {
      const std::string_view line(block_ + pos_, std::min(special - pos_, kMaxLineLength));
      pos_ = special + 2;
      return line;
    }
  }
  GatherLine();
  return spill_;
}

void LineReader::ReadLine(std::string* line) { line->assign(ReadLine()); }

void LineReader::GatherLine() {
  spill_.clear();
  // A CR right after a LF kept in the line is kept too; a NUL in between breaks that tie.
  bool afterKeptLineFeed = false;
  while (EnsureByte()) {
    const std::size_t special = NextSpecial();
    if (special > pos_) {
      const std::size_t room = kMaxLineLength - spill_.size();
      spill_.append(block_ + pos_, std::min(special - pos_, room));
      pos_ = special;
      afterKeptLineFeed = false;
      if (pos_ == end_) continue;
    }
    const char byte = block_[pos_++];
    if (byte == kEndMark) {
      --pos_;  // stays unread: AtEnd() holds from here on
      hitEndMark_ = true;
      return;
    }
    if (byte == kCarriageReturn && !afterKeptLineFeed) {
      ConsumeLineEndAfterCr();
      return;
    }
    if (byte != kNul && spill_.size() < kMaxLineLength) spill_.push_back(byte);
    afterKeptLineFeed = byte == kLineFeed;
  }
}

void LineReader::ConsumeLineEndAfterCr() {
  if (EnsureByte() && block_[pos_] == kLineFeed) ++pos_;
}

void LineReader::WaitUntilReadable() const {
  // A log that is a pipe may wait for a stalled writer: the wait looks at the stop flag now and
  // then, so that a stop signal ends it even when it came just before the wait began.
  constexpr std::chrono::milliseconds kStopCheckInterval{100};
  while (!file_->WaitUntilReadable(kStopCheckInterval)) CheckForStopSignal();
}

bool LineReader::EnsureByte() {
  if (pos_ < end_) return true;
  if (exhausted_ || hitEndMark_ || file_ == nullptr) return false;
  // Here rather than between lines: a line may be the whole of the input.
  CheckForStopSignal();
  if (buffer_ == nullptr) AllocateBlocks();
  const std::size_t number = NextBlockNumber();
  const bool startedAhead = started_ > 0;
  std::size_t wanted;
  if (startedAhead) {
    --started_;
    wanted = startedSizes_[number];
  } else {
    // An index not built while the block was read ahead is built as the lines need it.
    indexes_[number].Clear();
    wanted = NextReadSize();
  }
  std::size_t count = 0;
  if (wanted > 0) {
    if (remaining_ < 0) WaitUntilReadable();
    std::error_code error;
    char* const into = buffer_.get() + number * blockSize_;
    count = readAhead_ ? readAhead_->Read(into, wanted, &error) : file_->Read(into, wanted, &error);
    if (error) StopOn(error, "read " + shownName_);
  }
  if (count == 0) {
    exhausted_ = true;
    return false;
  }
  if (remaining_ >= 0) remaining_ -= static_cast<std::int64_t>(count);
  if (!startedAhead) notAskedFor_ = remaining_;  // nothing else is on its way
  if (block_ != nullptr) blockOffset_ += end_;
  blockNumber_ = number;
  block_ = buffer_.get() + number * blockSize_;
  pos_ = 0;
  end_ = count;
  nextSpecial_ = 0;
  StartReadsAhead();
  return true;
}

void LineReader::AllocateBlocks() {
  buffer_ = std::make_unique_for_overwrite<char[]>(kBlockCount * blockSize_);
  // Blocks of shorter lines than the index has room for are indexed in several steps.
  const std::size_t capacity = std::min(blockSize_, kIndexCapacity);
  indexes_.reserve(kBlockCount);
  for (std::size_t i = 0; i < kBlockCount; ++i) indexes_.emplace_back(capacity);
}

// The next blocks are read, and their line control bytes indexed, while the lines of this one
// are worked on. A block and its index are the reading thread's until the Read that collects
// them returns; an index it left empty is built as the lines need it.
void LineReader::StartReadsAhead() {
  if (readAhead_ == nullptr) return;
  for (; started_ < kReadsAhead && notAskedFor_ > 0; ++started_) {
    const std::size_t number = (blockNumber_ + 1 + started_) % kBlockCount;
    const std::size_t size = std::min(blockSize_, static_cast<std::size_t>(notAskedFor_));
    notAskedFor_ -= static_cast<std::int64_t>(size);
    startedSizes_[number] = size;
    char* const into = buffer_.get() + number * blockSize_;
    LineEndIndex* const index = &indexes_[number];
    index->Clear();
    readAhead_->Start(into, size,
                      [into, index](std::size_t count) { index->Build(into, 0, count); });
  }
}

std::optional<std::string> EndMarkWarningText(const std::string& shownName, std::uint64_t offset,
                                              std::uint64_t after) {
  if (after == 0) return std::nullopt;
  return "warning: " + shownName + " ends at an end-of-file byte at offset " +
         std::to_string(offset) + "; the " + std::to_string(after) +
         " bytes after it were not read";
}

std::optional<std::string> LineReader::EndMarkWarning() const {
  const std::optional<std::uint64_t> offset = EndMarkOffset();
  if (!offset) return std::nullopt;
  // The mark itself is not among the bytes after it.
  const std::uint64_t after = sizeAtOpen_ ? *sizeAtOpen_ - *offset - 1 : end_ - pos_ - 1;
  return EndMarkWarningText(shownName_, *offset, after);
}

std::optional<std::uint64_t> LineReader::EndMarkOffset() const {
  if (!hitEndMark_) return std::nullopt;
  return blockOffset_ + pos_;
}

std::size_t LineReader::NextBlockNumber() const {
  return block_ == nullptr ? 0 : (blockNumber_ + 1) % kBlockCount;
}

std::size_t LineReader::NextReadSize() const {
  if (remaining_ < 0) return blockSize_;
  return std::min(blockSize_, static_cast<std::size_t>(remaining_));
}

std::size_t LineReader::NextSpecial() {
  LineEndIndex& index = indexes_[blockNumber_];
  for (;;) {
    for (; nextSpecial_ < index.size(); ++nextSpecial_) {
      const std::size_t special = index[nextSpecial_];
      if (special >= pos_) return special;
    }
    if (index.indexedTo() == end_) return end_;
    index.Build(block_, index.indexedTo(), end_);
    nextSpecial_ = 0;
  }
}

}  // namespace vesperton
