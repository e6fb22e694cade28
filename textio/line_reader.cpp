#include "textio/line_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

#include "base/stop_error.h"
#include "base/stop_request.h"

namespace vesperton {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kEndMark = '\x1a';

bool IsSpecial(char byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == kNul || byte == kEndMark;
}

#ifdef __SSE2__
// Bit i set when byte i of the sixteen at `from` is below 0x1B, where all four special bytes are.
unsigned LowBytes(const char* from) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(kEndMark)), chunk);
  return static_cast<unsigned>(_mm_movemask_epi8(low));
}
#endif

// The first CR, LF, NUL or 0x1A in [from, end), or end. Each byte of the log passes here once,
// so 64 are tested at a time where the processor allows it: most lines end within the first
// 64 bytes, which spares a mispredicted branch per line. The rare other control byte found that
// way is passed over.
const char* FindSpecial(const char* from, const char* end) {
#ifdef __SSE2__
  while (end - from >= 64) {
    const std::uint64_t low =
        std::uint64_t{LowBytes(from)} | std::uint64_t{LowBytes(from + 16)} << 16 |
        std::uint64_t{LowBytes(from + 32)} << 32 | std::uint64_t{LowBytes(from + 48)} << 48;
    if (low == 0) {
      from += 64;
      continue;
    }
    from += std::countr_zero(low);
    if (IsSpecial(*from)) return from;
    ++from;
  }
#endif
  while (from < end && !IsSpecial(*from)) ++from;
  return from;
}

std::int64_t RemainingAtOpen(const InputFile& file) {
  const std::optional<std::uint64_t> size = file.SizeAtOpen();
  return size ? static_cast<std::int64_t>(*size) : -1;
}

}  // namespace

LineReader LineReader::Open(FileSystem& files, const std::string& path,
                            const std::string& shownName) {
  const std::string place = "open " + shownName;
  if (path.find('\0') != std::string::npos) throw StopError("Bad file name", place);
  for (;;) {
    std::error_code error;
    std::unique_ptr<InputFile> file = files.OpenInput(path, &error);
    if (!error) return LineReader(std::move(file), shownName);
    // A log that is a pipe waits for its writer until a stop signal.
    if (error != std::errc::interrupted) StopOn(error, place);
    CheckForStopSignal();
  }
}

LineReader::LineReader(std::unique_ptr<InputFile> file, std::string shownName,
                       std::size_t blockSize)
    : file_(std::move(file)),
      shownName_(std::move(shownName)),
      blockSize_(blockSize),
      remaining_(RemainingAtOpen(*file_)) {}

LineReader::LineReader(LineReader&& other) noexcept
    : file_(std::move(other.file_)),
      shownName_(std::move(other.shownName_)),
      blockSize_(other.blockSize_),
      buffer_(std::move(other.buffer_)),
      block_(std::exchange(other.block_, nullptr)),
      pos_(other.pos_),
      end_(other.end_),
      spill_(std::move(other.spill_)),
      remaining_(other.remaining_),
      exhausted_(other.exhausted_),
      hitEndMark_(other.hitEndMark_) {}

LineReader::~LineReader() = default;

void LineReader::Close() {
  if (file_ == nullptr) return;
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
      const std::string_view line(block_ + pos_, special - pos_);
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
      spill_.append(block_ + pos_, special - pos_);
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
    if (byte != kNul) spill_.push_back(byte);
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
  if (buffer_.empty()) buffer_.resize(2 * blockSize_);
  char* const nextBlock = block_ == buffer_.data() ? buffer_.data() + blockSize_ : buffer_.data();
  std::size_t wanted = blockSize_;
  if (remaining_ >= 0) wanted = std::min(wanted, static_cast<std::size_t>(remaining_));
  std::size_t count = 0;
  if (wanted > 0) {
    if (remaining_ < 0) WaitUntilReadable();
    std::error_code error;
    count = file_->Read(nextBlock, wanted, &error);
    if (error) StopOn(error, "read " + shownName_);
  }
  if (count == 0) {
    exhausted_ = true;
    return false;
  }
  if (remaining_ >= 0) remaining_ -= static_cast<std::int64_t>(count);
  block_ = nextBlock;
  pos_ = 0;
  end_ = count;
  return true;
}

std::size_t LineReader::NextSpecial() const {
  return static_cast<std::size_t>(FindSpecial(block_ + pos_, block_ + end_) - block_);
}

}  // namespace vesperton
